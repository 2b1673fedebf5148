/*
 * Holds the parts of the record codecs that need no template: type names for the file, sign tests
 * that tell ReadNumber which member of a value to use, and the error for a value of the wrong
 * kind.
 */
#include "game/foundation/RecordSchema.h"

namespace game::record_detail {

std::string PrimitiveNetName(NrbfPrimitive type) {
  switch (type) {
    case NrbfPrimitive::Boolean: return "System.Boolean";
    case NrbfPrimitive::Byte: return "System.Byte";
    case NrbfPrimitive::SByte: return "System.SByte";
    case NrbfPrimitive::Int16: return "System.Int16";
    case NrbfPrimitive::UInt16: return "System.UInt16";
    case NrbfPrimitive::Int32: return "System.Int32";
    case NrbfPrimitive::UInt32: return "System.UInt32";
    case NrbfPrimitive::Int64: return "System.Int64";
    case NrbfPrimitive::UInt64: return "System.UInt64";
    case NrbfPrimitive::Single: return "System.Single";
    case NrbfPrimitive::Double: return "System.Double";
    case NrbfPrimitive::DateTime: return "System.DateTime";
    // Kinds without a case of their own, None among them, fall back to the general object name.
    default: return "System.Object";
  }
}

bool IsSignedKind(NrbfPrimitive type) {
  return type == NrbfPrimitive::SByte || type == NrbfPrimitive::Int16 || type == NrbfPrimitive::Int32 ||
         type == NrbfPrimitive::Int64;
}

// Byte belongs here while SByte is signed.
bool IsUnsignedKind(NrbfPrimitive type) {
  return type == NrbfPrimitive::Byte || type == NrbfPrimitive::UInt16 || type == NrbfPrimitive::UInt32 ||
         type == NrbfPrimitive::UInt64;
}

// Never returns. Booleans and dates are primitives too, so the message calls them "a number" as
// well.
void WrongKind(const char* expected, const NrbfValue& value) {
  const char* found = "null";
  switch (value.kind) {
    case NrbfValue::Kind::Null: found = "null"; break;
    case NrbfValue::Kind::Primitive: found = "a number"; break;
    case NrbfValue::Kind::String: found = "a text"; break;
    case NrbfValue::Kind::Reference: found = "an object"; break;
  }
  throw RecordReadError(std::string("expected ") + expected + ", found " + found);
}

}  // namespace game::record_detail

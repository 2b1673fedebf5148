// [JavaStandardLibrary] the Java platform classes values cross the seam in: boxed numbers and
// their texts, maps and lists read through their own methods, and their class facts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ResetRegistry.h"
#include "platform/native/JavaBulkRead.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaStandardLibrary.h"

namespace platform::native {
namespace {

// Drives the Java classes mostly the way callers across the seam do, creating objects by class
// name and calling methods by name, then compares the answers with what the jdk helpers build,
// print or read back. Arguments go in boxed or as plain C++ values and each result is converted to
// the type named in Call, so a check covers the class and the conversion around it together.
// Refusals are compared by the name of the Java exception that comes out. The fixture resets the
// registry on both sides of a test, so what one test sets up there does not reach the next.
class JavaStandardLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override { engine::ResetRegistry::ResetAll(); }

  // Turns a throw into a name that EXPECT_EQ can compare. JavaException alone is caught here, so
  // any other C++ exception passes through and fails the test by itself.
  static std::string FailureOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const JavaException& e) {
      return e.ClassName();
    }
    return "";
  }
};

TEST_F(JavaStandardLibraryTest, NumbersPrintAsJavaPrintsThem) {
  // The rows sit around Java's switch to exponent form: 9999999.0 prints plainly but 1e7 becomes
  // 1.0E7, and 0.001 prints plainly but 1.5e-4 becomes 1.5E-4. A whole number still keeps one
  // digit after the point.
  const struct {
    double value;
    const char* text;
  } doubles[] = {{2.0, "2.0"},      {0.1, "0.1"},       {100.5, "100.5"}, {1e7, "1.0E7"},   {1.5e-4, "1.5E-4"},
                 {0.001, "0.001"},  {-3.25, "-3.25"},   {0.0, "0.0"},     {9999999.0, "9999999.0"},
                 {123456789.0, "1.23456789E8"}};
  for (const auto& c : doubles) EXPECT_EQ(jdk::DoubleText(c.value), c.text) << c.value;
  // The digits must be the shortest for a float: 0.1f widened to double would print as
  // 0.10000000149011612.
  EXPECT_EQ(jdk::FloatText(0.1f), "0.1");
  EXPECT_EQ(jdk::FloatText(1e10f), "1.0E10");

  EXPECT_EQ(jdk::ToString(jdk::Box(int32_t{5})), "5");
  EXPECT_EQ(jdk::ToString(jdk::Box(true)), "true");
  EXPECT_EQ(jdk::ToString(jdk::BoxShort(7)), "7");
  // A default JavaValue is Java's null, and it prints as text instead of throwing.
  EXPECT_EQ(jdk::ToString(JavaValue()), "null");
  EXPECT_EQ(jdk::Box(2.0).Call<std::string>("toString"), "2.0");
  EXPECT_EQ(jdk::Box(int32_t{5}).Call<double>("doubleValue"), 5.0);
  // Narrowing cuts toward zero as a Java cast does, so 2.9 gives 2 and not 3.
  EXPECT_EQ(jdk::Box(2.9).Call<int32_t>("intValue"), 2);
  // Bytes are signed in Java: widening has to give -1, not 255.
  EXPECT_EQ(jdk::BoxByte(-1).Call<int64_t>("longValue"), -1);
  EXPECT_EQ(FailureOf([] { jdk::Box(true).Call<double>("doubleValue"); }), "java.lang.NoSuchMethodError")
      << "a Boolean is no Number";
  // Unbox answers an optional, so an object that is no box is told apart by a missing value, not
  // by an exception.
  EXPECT_EQ(jdk::Unbox(jdk::Box(int64_t{9}))->As<int64_t>(), 9);
  EXPECT_EQ(jdk::Unbox(jdk::BoxShort(3))->As<int32_t>(), 3);
  EXPECT_FALSE(jdk::Unbox(jdk::NewHashMap()).has_value());
  EXPECT_EQ(JavaObject::New("java.lang.Integer", int32_t{4}).Call<int32_t>("intValue"), 4);
}

// Java promises no order for a HashMap, but this one does, and the text and iteration checks below
// depend on it.
TEST_F(JavaStandardLibraryTest, AMapKeepsInsertionOrderAndEqualKeysReplaceTheirValue) {
  JavaObject map = JavaObject::New("java.util.HashMap");
  // Three kinds of key go in: a text, a boxed Integer and null.
  map.Call<JavaValue>("put", "a", jdk::Box(int32_t{1}));
  map.Call<JavaValue>("put", jdk::Box(int32_t{2}), "two");
  map.Call<JavaValue>("put", JavaValue(), "nothing");
  EXPECT_EQ(map.Call<JavaValue>("put", "a", jdk::Box(int32_t{3})).As<JavaObject>().Call<int32_t>("intValue"), 1)
      << "put answers the value it replaced";
  // This key is a new box, so replacing the value shows that keys are matched by what they hold
  // and not by object identity. The entry also keeps its place: a and 2 still come first and
  // second in the text below.
  map.Call<JavaValue>("put", jdk::Box(int32_t{2}), "TWO");
  EXPECT_EQ(map.Call<int32_t>("size"), 3);
  EXPECT_EQ(map.Call<std::string>("toString"), "{a=3, 2=TWO, null=nothing}");
  EXPECT_EQ(map.Call<std::string>("get", jdk::Box(int32_t{2})), "TWO");
  EXPECT_FALSE(map.Call<bool>("containsKey", jdk::Box(int64_t{2}))) << "a Long 2 is not an Integer 2";

  std::vector<std::string> seen;
  // Walks the map as Java code would, from entrySet to iterator to entry, and must meet the same
  // order as toString.
  JavaObject iterator = map.Call<JavaObject>("entrySet").Call<JavaObject>("iterator");
  while (iterator.Call<bool>("hasNext")) {
    JavaObject entry = iterator.Call<JavaObject>("next");
    seen.push_back(jdk::ToString(entry.Call<JavaValue>("getKey")) + ":" + jdk::ToString(entry.Call<JavaValue>("getValue")));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a:3", "2:TWO", "null:nothing"}));
  EXPECT_EQ(FailureOf([&] { iterator.Call("next"); }), "java.util.NoSuchElementException");

  JavaObject copy = JavaObject::New("java.util.HashMap", jdk::NewMapBuilder({{"k", "v"}}));
  EXPECT_EQ(copy.Call<std::string>("toString"), "{k=v}") << "the copy constructor";
  // The copy constructor takes maps only; a list is refused with Java's cast error.
  EXPECT_EQ(FailureOf([] { JavaObject::New("java.util.HashMap", jdk::NewArrayList()); }), "java.lang.ClassCastException");
}

TEST_F(JavaStandardLibraryTest, ListsAnswerSizeAndElementsAndRefuseWhatTheirKindRefuses) {
  JavaObject list = JavaObject::New("java.util.ArrayList");
  EXPECT_TRUE(list.Call<bool>("add", jdk::Box(int32_t{1})));
  list.Call<bool>("add", JavaValue());
  list.Call<bool>("add", "x");
  EXPECT_EQ(list.Call<int32_t>("size"), 3);
  // An element that is null is a valid answer, distinct from the failure for index 3, which is one
  // past the last of three elements.
  EXPECT_TRUE(list.Call<JavaValue>("get", 1).IsNull());
  EXPECT_EQ(list.Call<std::string>("toString"), "[1, null, x]");
  EXPECT_EQ(FailureOf([&] { list.Call<JavaValue>("get", 3); }), "java.lang.IndexOutOfBoundsException");
  // A list of this kind has a fixed size, so add is refused even though it is a List.
  EXPECT_EQ(FailureOf([] { jdk::NewArraysList({JavaValue("a")}).Call<bool>("add", "b"); }),
            "java.lang.UnsupportedOperationException");
  const auto items = jdk::ItemsOf(jdk::NewListBuilder({JavaValue("a")}));
  // Both ASSERTs guard the reads after them: the optional must hold a value and the vector an
  // element.
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 1u);
  EXPECT_EQ((*items)[0].As<std::string>(), "a");
  EXPECT_FALSE(jdk::ItemsOf(jdk::NewHashMap()).has_value());
}

TEST_F(JavaStandardLibraryTest, ClassesDeclareTheInterfacesAndSuperclassesOfTheRealOnes) {
  JavaObject map = jdk::NewHashMap();
  EXPECT_EQ(map.ClassName(), "java.util.HashMap");
  // Whole vectors are compared, so the order counts as well as the names; superclasses run from
  // the nearest up to java.lang.Object.
  EXPECT_EQ(map.Interfaces(), (std::vector<std::string>{"java.util.Map", "java.lang.Cloneable", "java.io.Serializable"}));
  EXPECT_EQ(map.Superclasses(), (std::vector<std::string>{"java.util.AbstractMap", "java.lang.Object"}));
  EXPECT_EQ(jdk::NewArrayList().Superclasses(),
            (std::vector<std::string>{"java.util.AbstractList", "java.util.AbstractCollection", "java.lang.Object"}));
  EXPECT_TRUE(jdk::NewListBuilder().IsInstanceOf("java.util.List"));
  EXPECT_EQ(jdk::NewListBuilder().ClassName(), "kotlin.collections.builders.ListBuilder");
  EXPECT_EQ(jdk::Box(int32_t{1}).Superclasses(), (std::vector<std::string>{"java.lang.Number", "java.lang.Object"}));
  // Plain values that were never boxed still report the Java class they stand for.
  EXPECT_EQ(jdk::ClassNameOf(JavaValue("t")), "java.lang.String");
  EXPECT_EQ(jdk::ClassNameOf(JavaValue(int64_t{1})), "java.lang.Long");
}

TEST_F(JavaStandardLibraryTest, ADirectBufferLendsItsBytesToNativeCodeAndOutlivesItsHandle) {
  // The length is given because the second byte is zero; without it the string would end after
  // "a".
  const std::string bytes("a\0b\xff", 4);
  JavaObject buffer = jdk::NewDirectBuffer(bytes);
  EXPECT_TRUE(buffer.IsInstanceOf("java.nio.ByteBuffer"));
  EXPECT_EQ(buffer.Call<int32_t>("capacity"), 4);
  EXPECT_TRUE(buffer.Call<bool>("isDirect"));
  EXPECT_EQ(buffer.Call<std::string>("toString"), "java.nio.DirectByteBuffer[pos=0 lim=4 cap=4]");
  // The lent pointer shares ownership of the bytes, which is why they can still be read after the
  // handle is released below.
  std::shared_ptr<const std::string> lent = DirectBufferBytes(buffer);
  ASSERT_TRUE(lent);
  EXPECT_EQ(lent.get(), jdk::BufferView(buffer).get()) << "no copy";
  buffer.Release();
  EXPECT_EQ(*lent, bytes);
  EXPECT_FALSE(DirectBufferBytes(jdk::NewArrayList()));
}

TEST_F(JavaStandardLibraryTest, EveryObjectAnswersTheMembersOfJavaLangObject) {
  // The class declares a constructor and no methods, so every answer below has to come from what
  // all objects share.
  JavaClassBuilder<>("test.Plain").Constructor([] { return std::make_shared<JavaState>(); }).Register();
  JavaObject plain = JavaObject::New("test.Plain");
  EXPECT_TRUE(plain.Call<std::string>("toString").starts_with("test.Plain@"));
  EXPECT_EQ(plain.Call<int32_t>("hashCode"), plain.Call<int32_t>("hashCode"));
  EXPECT_TRUE(plain.Call<bool>("equals", plain));
  // Equality is by identity by default: a second instance of the same class is not equal.
  EXPECT_FALSE(plain.Call<bool>("equals", JavaObject::New("test.Plain")));
}

}  // namespace
}  // namespace platform::native

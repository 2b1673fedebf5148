// [AndroidConvertor] Android values into plain values: the shape tests in their order, nesting
// depth, null keys and elements, numbers, failures, and the debug dump.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/ResetRegistry.h"
#include "framework/core/native/AndroidConvertor.h"
#include "framework/core/native/NativeGateException.h"
#include "framework/tests/core/native/NativeTestSupport.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/native/JavaStandardLibrary.h"
#include "platform/native/JavaVm.h"

namespace mavo::varozu::platform::native {
namespace {

using ::platform::native::JavaClass;
using ::platform::native::JavaClassBuilder;
using ::platform::native::JavaObject;
using ::platform::native::JavaState;
using ::platform::native::JavaValue;
namespace jdk = ::platform::native::jdk;
using testing::KitLog;

// Builds Java values from C++ and checks what AndroidConvertor turns them into. The fixture
// registers a few small Java classes, and the tests pass their objects, alone or inside maps and
// lists, through Convert. Outcomes are read from the returned NativeValue, from the lines captured
// in the log, and from CurrentDepth, which has to be back at zero once a conversion ends.
// Containers are converted recursively, so the nesting limit and the handling of failures are
// tested through them: a map absorbs a failing value, while a list passes the failure on as an
// exception.
constexpr int32_t kDebug = 1, kWarning = 3, kError = 4;

// Keeps the number as the text it was built from, so toString returns the exact spelling. The
// cases below depend on that: "2.0", "2" and "1E-3" must stay distinguishable.
struct Text : JavaState {
  explicit Text(std::string v) : value(std::move(v)) {}
  std::string value;
};

class AndroidConvertorTest : public testing::NativeCallTest {
 protected:
  void SetUp() override {
    // A decimal number class, a bitmap, a class whose toString fails, and a map whose entry set
    // works only through a copy.
    JavaClassBuilder<Text>("java.math.BigDecimal")
        .Extends("java.lang.Number")
        .Constructor([](const std::string& v) { return std::make_shared<Text>(v); })
        .Method("doubleValue", [](Text& self) { return std::stod(self.value); })
        .Method("toString", [](Text& self) { return self.value; })
        .Register();
    // Has a constructor and no entrySet or other map method, so attempts to read it as a map have
    // nothing to call.
    JavaClassBuilder<>("android.graphics.Bitmap").Constructor([] { return std::make_shared<JavaState>(); }).Register();
    // Registers no toString of its own, which leaves it the inherited text of class name, "@" and
    // a suffix.
    JavaClassBuilder<>("test.Plain").Constructor([] { return std::make_shared<JavaState>(); }).Register();
    // The lambda names std::string as its return type because its body only throws, and the
    // deduced type would otherwise be void.
    JavaClassBuilder<>("test.Broken")
        .Constructor([] { return std::make_shared<JavaState>(); })
        .Method("toString", [](JavaState&) -> std::string { throw std::runtime_error("dead handle"); })
        .Register();
  }

  static NativeValue Convert(const JavaValue& value) { return AndroidConvertor::ConvertJavaObjectToCSharp(value); }

  KitLog log;
};

// The spelling of a decimal decides its form, not its value: "2.0" and "1E-3" become doubles while
// "2" stays text. In the last row the null key becomes "null", the Integer key 2 becomes "2", and
// the entry "gone" disappears because its value is null. The list row loses its null element in
// the same way, leaving two of three.
TEST_F(AndroidConvertorTest, EachKindOfValueBecomesItsPlainForm) {
  const struct {
    const char* what;
    std::function<JavaValue()> make;
    NativeValue expected;
  } cases[] = {
      {"null", [] { return JavaValue(); }, NativeValue()},
      {"Integer", [] { return JavaValue(jdk::Box(int32_t{5})); }, NativeValue(int32_t{5})},
      {"Long", [] { return JavaValue(jdk::Box(int64_t{1} << 40)); }, NativeValue(int64_t{1} << 40)},
      {"Boolean", [] { return JavaValue(jdk::Box(true)); }, NativeValue(true)},
      {"Double", [] { return JavaValue(jdk::Box(2.5)); }, NativeValue(2.5)},
      {"Double 2.0", [] { return JavaValue(jdk::Box(2.0)); }, NativeValue(2.0)},
      {"Float through 16 digits", [] { return JavaValue(jdk::Box(0.1f)); }, NativeValue(0.1000000014901161)},
      {"Short as text", [] { return JavaValue(jdk::BoxShort(7)); }, NativeValue("7")},
      {"Byte as text", [] { return JavaValue(jdk::BoxByte(-3)); }, NativeValue("-3")},
      {"String", [] { return JavaValue("rewarded"); }, NativeValue("rewarded")},
      {"decimal 2.0 is a float", [] { return JavaValue(JavaObject::New("java.math.BigDecimal", "2.0")); },
       NativeValue(2.0)},
      {"decimal 1E-3 is a float", [] { return JavaValue(JavaObject::New("java.math.BigDecimal", "1E-3")); },
       NativeValue(0.001)},
      {"whole decimal is text", [] { return JavaValue(JavaObject::New("java.math.BigDecimal", "2")); }, NativeValue("2")},
      {"list", [] { return JavaValue(jdk::NewArrayList({jdk::Box(int32_t{1}), JavaValue(), JavaValue("x")})); },
       NativeValue(NativeList{int32_t{1}, "x"})},
      {"fixed-size list", [] { return JavaValue(jdk::NewArraysList({JavaValue("a")})); }, NativeValue(NativeList{"a"})},
      {"kotlin list builder", [] { return JavaValue(jdk::NewListBuilder({jdk::Box(int64_t{3})})); },
       NativeValue(NativeList{int64_t{3}})},
      {"kotlin map builder", [] { return JavaValue(jdk::NewMapBuilder({{"k", jdk::Box(false)}})); },
       NativeValue(NativeMap{{"k", false}})},
      {"map with a null key and a null value",
       [] { return JavaValue(jdk::NewHashMap({{JavaValue(), jdk::Box(int32_t{1})}, {"gone", JavaValue()}, {jdk::Box(int32_t{2}), "two"}})); },
       NativeValue(NativeMap{{"null", int32_t{1}}, {"2", "two"}})},
  };
  // The Convert in the message runs only when the comparison fails, and make() then builds a fresh
  // object for it.
  for (const auto& c : cases) EXPECT_EQ(Convert(c.make()), c.expected) << c.what << ": " << Convert(c.make()).ToText();
  const NativeValue plain = Convert(JavaObject::New("test.Plain"));
  ASSERT_TRUE(plain.Is<std::string>());
  EXPECT_TRUE(plain.If<std::string>()->starts_with("test.Plain@")) << "any other object by its toString";
  EXPECT_EQ(AndroidConvertor::CurrentDepth(), 0);
}

TEST_F(AndroidConvertorTest, ElevenNestedMapsEndInTheTextOfTheEleventhWithTheDepthWarning) {
  JavaObject innermost = jdk::NewHashMap({{"leaf", jdk::Box(int32_t{1})}});
  JavaObject map = innermost;
  // Wraps from the inside out: level10 holds the leaf map and level1 ends up outermost. Ten
  // wrappers plus the leaf map make eleven maps, one more than the limit of 10.
  for (int level = 10; level >= 1; --level) map = jdk::NewHashMap({{"level" + std::to_string(level), map}});

  NativeValue value = Convert(map);
  for (int level = 1; level <= 10; ++level) {
    ASSERT_TRUE(value.Is<NativeMap>()) << "level " << level;
    // The entry is copied out before value is overwritten, so the assignment does not read from
    // the map it is replacing. The assertion above stops the test before a lookup in something
    // that is no map.
    NativeValue inner = *value.Find("level" + std::to_string(level));
    value = std::move(inner);
  }
  EXPECT_EQ(value, NativeValue("{leaf=1}")) << "the eleventh map becomes its toString text";
  // One warning is expected because a single object, the leaf map, lies beyond the limit.
  EXPECT_EQ(log.Count("递归深度超过限制 (10)，停止转换"), 1);
  EXPECT_TRUE(log.Has(kWarning, "AndroidConvertor", "递归深度超过限制 (10)，停止转换"));
  EXPECT_EQ(AndroidConvertor::CurrentDepth(), 0);
}

TEST_F(AndroidConvertorTest, TheDepthIsCountedPerThread) {
  // An empty map wrapped nine times gives ten maps, exactly the limit, so one conversion alone
  // stays below the warning. If both threads shared a counter, overlapping conversions could push
  // it past 10, turning an inner map into text and logging the warning.
  JavaObject deep = jdk::NewHashMap();
  for (int level = 0; level < 9; ++level) deep = jdk::NewHashMap({{"m", deep}});  // ten levels: all converted
  NativeValue onOther;
  std::thread other([&] {
    ::platform::native::ScopedJavaAttach attach;
    onOther = Convert(deep);
  });
  const NativeValue here = Convert(deep);
  // The join has to come before onOther is read, since the other thread writes it.
  other.join();
  EXPECT_EQ(here, onOther);
  EXPECT_EQ(log.Count("递归深度超过限制 (10)，停止转换"), 0);
}

// Two attempts are expected to fail in turn: reading entrySet directly, then wrapping the object
// in a HashMap. After that the converter settles for an empty map instead of throwing.
TEST_F(AndroidConvertorTest, ABitmapIsTakenForAMapAndGivesAnEmptyMapWithItsFailuresLogged) {
  const NativeValue value = Convert(JavaObject::New("android.graphics.Bitmap"));
  EXPECT_EQ(value, NativeValue(NativeMap{}));
  EXPECT_EQ(log.Starting("无法获取 entrySet，尝试其他方法: ").size(), 1u);
  const auto wrap = log.Starting("HashMap 包装也失败: ");
  ASSERT_EQ(wrap.size(), 1u);
  EXPECT_EQ(wrap[0].level, kError);
  EXPECT_TRUE(log.Has(kWarning, "AndroidConvertor", "Map 转换失败，返回空字典。类型: android.graphics.Bitmap"));
}

TEST_F(AndroidConvertorTest, AFailingValueStopsAMapWithWhatWasReadButFailsAListWith1001) {
  JavaObject broken = JavaObject::New("test.Broken");
  // The value of "b" fails after "a" was read, so the result holds "a" alone. The readable "c" is
  // missing too, because the conversion stops at the failure and does not skip over it. The
  // expectation relies on the map being walked in the order a, b, c.
  const NativeValue map = Convert(jdk::NewHashMap({{"a", jdk::Box(int32_t{1})}, {"b", broken}, {"c", jdk::Box(int32_t{3})}}));
  EXPECT_EQ(map, NativeValue(NativeMap{{"a", int32_t{1}}})) << "a map conversion never throws";
  EXPECT_FALSE(log.Starting("ConvertJavaMapToDictionary 转换失败: ").empty());

  try {
    Convert(jdk::NewArrayList({jdk::Box(int32_t{1}), broken}));
    // Reached only if no exception came. An exception of another type would pass the catch below
    // and fail the test as well.
    FAIL() << "a list with a value that cannot be read fails";
  } catch (const NativeObjectConversionException& error) {
    EXPECT_EQ(error.ErrorCode(), NativeGateErrorCode::NativeObjectConversionFailed);
    EXPECT_EQ(*error.Context().Find("javaClassName"), "java.util.ArrayList");
    EXPECT_EQ(*error.Context().Find("operation"), "ConvertJavaObjectToCSharp");
  }
  EXPECT_FALSE(log.Starting("ConvertJavaObjectToCSharp错误: ").empty());
  EXPECT_EQ(AndroidConvertor::CurrentDepth(), 0) << "the depth is restored however a conversion ends";
}

TEST_F(AndroidConvertorTest, ConvertedMapsAndListsAreDumpedToTheDebugLogOnlyWhenDebugLinesAreKept) {
  Convert(jdk::NewHashMap({{"a", jdk::Box(int32_t{1})}, {"b", "x"}}));
  Convert(jdk::NewArrayList({jdk::Box(int32_t{1}), JavaValue("x")}));
  EXPECT_TRUE(log.Has(kDebug, "AndroidConvertor", "native map result value: \n{\n  a=1\n  b=x\n}"));
  // In the list dump each element is followed by a line break and ", ", the last one included. The
  // elements 1 and x therefore give "  1", break, ",   x", break, ", ]".
  EXPECT_TRUE(log.Has(kDebug, "AndroidConvertor", "native list result value:: \n[\n  1\n,   x\n, ]"));

  engine::ResetRegistry::ResetAll();
  KitLog infoOnly(false);
  Convert(jdk::NewHashMap({{"a", jdk::Box(int32_t{1})}}));
  EXPECT_TRUE(infoOnly.Starting("native map result value").empty()) << "not even built at level Info";
}

}  // namespace
}  // namespace mavo::varozu::platform::native

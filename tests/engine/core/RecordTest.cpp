/*
 * Checks how structs become JSON text and are read back. A record struct lists its fields once in
 * a fields template, which serves both writeRecord and readRecord, so names and order agree in
 * both directions. Reading starts from the values already in the struct: a missing or refused
 * field keeps its value, and a refusal logs a warning. Text that is not a single JSON object fails
 * the whole read with an error instead. The tests capture the log to count these lines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Record.h"

namespace engine {
namespace {

// The numbers are what the text holds: Patrol is written as 2 and 0 is read as None, so
// renumbering would change the stored form.
enum class Kind { None = 0, Sleeping = 1, Patrol = 2 };

// Has a fields list of its own, so a record that holds one is written and read as an object within
// an object.
struct Inner {
    int Index = 0;
    bool IsCircle = false;
    template <class V>
    void fields(V& v) {
        v("Index", Index);
        v("IsCircle", IsCircle);
    }
    // Lets the round trip compare the nested record as a whole.
    friend bool operator==(const Inner&, const Inner&) = default;
};

// Puts numbers, text, an enum, vectors, a list and a nested record side by side. Defaults such as
// 7, 0.1 and 200 are not zero, so a field that kept its value can be told from one that was
// cleared.
struct Sample {
    int ID = 7;
    float Speed = 0.1f;
    double Ratio = 0.25;
    bool IsEnabled = true;
    std::string Name = "drone";
    Kind Type = Kind::Patrol;
    Vec3 Position{1.5f, -2.0f, 0.0f};
    Quat Rotation;
    Color Tint{1.0f, 0.5f, 0.25f, 1.0f};
    Rect Zone{0.0f, 1.0f, 2.0f, 3.0f};
    std::vector<Vec3> Points{{0, 0, 0}, {-1.7f, 2, 3}};
    Inner Nested;
    std::uint8_t Small = 200;
    // The order of these calls is the order of the keys in the text, which the write test compares
    // in full. Moving or renaming a line here changes the expected text.
    template <class V>
    void fields(V& v) {
        v("ID", ID);
        v("Speed", Speed);
        v("Ratio", Ratio);
        v("IsEnabled", IsEnabled);
        v("Name", Name);
        v("Type", Type);
        v("Position", Position);
        v("Rotation", Rotation);
        v("Tint", Tint);
        v("Zone", Zone);
        v("Points", Points);
        v("Nested", Nested);
        v("Small", Small);
    }
};

TEST(Records, WriteKeepsDeclarationOrderAndShortestFloats) {
    Sample s;
    // Speed is written as 0.1, without the extra digits the float would show as a double. Whole
    // floats keep their point, as in -2.0, while integers and the enum have none. Small is a
    // one-byte integer and comes out as the number 200, not as a character.
    EXPECT_EQ(writeRecord(s),
              "{\"ID\":7,\"Speed\":0.1,\"Ratio\":0.25,\"IsEnabled\":true,\"Name\":\"drone\",\"Type\":2,"
              "\"Position\":{\"x\":1.5,\"y\":-2.0,\"z\":0.0},\"Rotation\":{\"x\":0.0,\"y\":0.0,\"z\":0.0,\"w\":1.0},"
              "\"Tint\":{\"r\":1.0,\"g\":0.5,\"b\":0.25,\"a\":1.0},\"Zone\":{\"x\":0.0,\"y\":1.0,\"width\":2.0,"
              "\"height\":3.0},"
              "\"Points\":[{\"x\":0.0,\"y\":0.0,\"z\":0.0},{\"x\":-1.7,\"y\":2.0,\"z\":3.0}],"
              "\"Nested\":{\"Index\":0,\"IsCircle\":false},\"Small\":200}");
}

TEST(Records, RoundTrip) {
    Sample s;
    s.ID = -42;
    s.Speed = 3.14159f;
    // The quotes must be escaped in the text and the last letter lies outside ASCII; both have to
    // survive the trip.
    s.Name = "with \"quotes\" and ü";
    s.Type = Kind::Sleeping;
    s.Rotation = Quat::euler(10, 20, 30);
    s.Points = {{0.1f, 0.2f, 0.3f}};
    s.Nested = {5, true};
    Sample back;
    // A new Sample starts with two points. Emptied here, the list can get its one item only from
    // the text.
    back.Points.clear();
    ASSERT_TRUE(readRecord(writeRecord(s), back));
    EXPECT_EQ(back.ID, s.ID);
    // Compared exactly, without a tolerance: the written digits must bring back the very same
    // float.
    EXPECT_EQ(back.Speed, s.Speed);
    EXPECT_EQ(back.Name, s.Name);
    EXPECT_EQ(back.Type, s.Type);
    EXPECT_EQ(back.Rotation, s.Rotation);
    EXPECT_EQ(back.Points, s.Points);
    EXPECT_EQ(back.Nested, s.Nested);
    // Takes in the fields not compared above, such as Tint and Zone, through their text.
    EXPECT_EQ(writeRecord(back), writeRecord(s));
}

TEST(Records, ReadTable) {
    // The warnings field counts refused values, not bad texts, since each refusal logs its own
    // line.
    struct Case {
        const char* name;
        const char* text;
        int warnings;
        std::function<bool(const Sample&)> check;
    };
    // An int takes 4.0 but not 4.5. 9999999999 is past the int range and 300 past the 255 of one
    // byte, so that text gives two warnings. A vector changes just the axes it is given, so y = 5
    // makes (1.5, 5, 0), but one bad axis refuses the whole, and x stays 1.5 although its 1 was
    // good. A list is different: the bad element true becomes a default Vec3 and the list still
    // has two items. In the nested record Index is taken while 1 is refused as a bool.
    const Case cases[] = {
        {"missing keys keep defaults", "{}", 0, [](const Sample& s) { return s.ID == 7 && s.Name == "drone"; }},
        {"unknown keys are ignored", "{\"Unknown\":[1,2],\"ID\":3}", 0, [](const Sample& s) { return s.ID == 3; }},
        {"wrong kind keeps the default", "{\"ID\":\"three\",\"Speed\":2}", 1,
         [](const Sample& s) { return s.ID == 7 && s.Speed == 2.0f; }},
        {"whole float accepted as integer", "{\"ID\":4.0}", 0, [](const Sample& s) { return s.ID == 4; }},
        {"fraction refused as integer", "{\"ID\":4.5}", 1, [](const Sample& s) { return s.ID == 7; }},
        {"integer out of range", "{\"ID\":9999999999,\"Small\":300}", 2,
         [](const Sample& s) { return s.ID == 7 && s.Small == 200; }},
        {"partial vector keeps the other axes", "{\"Position\":{\"y\":5}}", 0,
         [](const Sample& s) { return s.Position == Vec3(1.5f, 5.0f, 0.0f); }},
        {"bad axis keeps the whole vector", "{\"Position\":{\"x\":1,\"y\":\"up\"}}", 1,
         [](const Sample& s) { return s.Position == Vec3(1.5f, -2.0f, 0.0f); }},
        {"bad element defaulted, others kept", "{\"Points\":[{\"x\":1},true]}", 1,
         [](const Sample& s) { return s.Points.size() == 2 && s.Points[0].x == 1.0f && s.Points[1] == Vec3(); }},
        {"enum from a number", "{\"Type\":0}", 0, [](const Sample& s) { return s.Type == Kind::None; }},
        {"nested record", "{\"Nested\":{\"Index\":2,\"IsCircle\":1}}", 1,
         [](const Sample& s) { return s.Nested.Index == 2 && !s.Nested.IsCircle; }},
        {"null is a wrong kind for a number", "{\"Speed\":null}", 1, [](const Sample& s) { return s.Speed == 0.1f; }},
    };
    for (const Case& c : cases) {
        // A new capture and a new Sample for each case keep warnings and values of one row out of
        // the next.
        ScopedLogCapture capture;
        Sample s;
        // A refused field does not fail the read; readRecord still returns true and the warning is
        // the only sign.
        ASSERT_TRUE(readRecord(c.text, s, "sample")) << c.name;
        EXPECT_EQ(capture.sink.count(LogLevel::Warning), c.warnings) << c.name;
        EXPECT_TRUE(c.check(s)) << c.name;
    }
}

TEST(Records, TextThatIsNoObjectIsRefusedWithItsSource) {
    // Broken JSON and sound JSON of another kind are both refused: "[1,2]" parses but is no
    // object, and the last text holds a complete object followed by one brace too many.
    const char* inputs[] = {"", "[1,2]", "{\"ID\":", "nul", "\"text\"", "{\"ID\":1}}"};
    for (const char* text : inputs) {
        ScopedLogCapture capture;
        Sample s;
        s.ID = 99;
        EXPECT_FALSE(readRecord(text, s, "Generated/Drone_bs")) << text;
        // The last text gives a good ID of 1 before its stray brace, yet 99 must stay: a refused
        // text leaves the record as it was.
        EXPECT_EQ(s.ID, 99);
        ASSERT_EQ(capture.sink.count(LogLevel::Error), 1) << text;
        EXPECT_TRUE(capture.sink.contains("Generated/Drone_bs")) << text;
    }
    // The 100 brackets are all closed, so depth is the only ground for refusing this text, and the
    // error has to say so.
    std::string deep(100, '[');
    Json j;
    std::string error;
    EXPECT_FALSE(parseJson(deep + std::string(100, ']'), j, error));
    EXPECT_NE(error.find("deeper"), std::string::npos);
}

// The record read from the text as "sample", expecting the one warning that holds `line`, or none
// when `line` is null.
template <class T>
T ReadLogging(const char* text, const char* line) {
    // Must stand before the read, so that its warnings land here. It ends with the call, so each
    // call counts from zero.
    ScopedLogCapture capture;
    // Starts from the defaults of T, which are the values a refused field is expected to keep.
    T r;
    EXPECT_TRUE(readRecord(text, r, "sample")) << text;
    EXPECT_EQ(capture.sink.count(LogLevel::Warning), line ? 1 : 0) << text;
    if (line) {
        EXPECT_TRUE(capture.sink.contains(line)) << text << " logged no line with " << line;
    }
    return r;
}

// Number fields with a sane range: each bound is taken, the smallest step past it is refused with
// one line naming the field, and the field keeps the value it had.
struct Ranged {
    float Arc = 0.3f;
    float Density = 1.0f;
    int Rays = 24;
    float Scale = 1.0f;
    Vec2 Size{1.0f, 2.0f};
    std::vector<float> Pattern{0.5f};
    template <class V>
    void fields(V& v) {
        // Both ends belong to the range unless told otherwise. The false for Density leaves out
        // the low end, so 0 is refused there, and the last true for Scale lets 0 in beside the
        // range, while 0.0009 is still refused.
        v("Arc", Arc, Within{-10.0, 10.0});
        v("Density", Density, Within{0.0, 10000.0, false});
        v("Rays", Rays, Within{1.0, 512.0});
        v("Scale", Scale, Within{0.001, 1000.0, true, true});
        v("Size", Size, Within{0.001, 1000.0});
        v("Pattern", Pattern, Within{0.0, 60.0});
    }
};

TEST(Records, RangedFieldsTakeTheirBoundsAndRefuseWhatLiesPast) {
    struct Case {
        const char* text;
        const char* line;  // the one warning's text, or null when none is logged
        std::function<bool(const Ranged&)> check;
    };
    // A row's line need only be part of the logged one: some rows give it in full, with source,
    // field, value, range and kept value, others just the start. 3e38 still fits a float, so it is
    // the range that refuses it and not the type.
    const Case cases[] = {
        {R"({"Arc":10})", nullptr, [](const Ranged& r) { return r.Arc == 10.0f; }},
        {R"({"Arc":-10})", nullptr, [](const Ranged& r) { return r.Arc == -10.0f; }},
        {R"({"Arc":10.001})", "sample: field 'Arc' is 10.001, outside [-10, 10]; keeps 0.3",
         [](const Ranged& r) { return r.Arc == 0.3f; }},
        {R"({"Arc":-10.001})", "field 'Arc' is -10.001", [](const Ranged& r) { return r.Arc == 0.3f; }},
        {R"({"Arc":3e38})", "field 'Arc' is 3e+38", [](const Ranged& r) { return r.Arc == 0.3f; }},
        // Open below: the least positive float is taken, 0 is not.
        {R"({"Density":1e-45})", nullptr, [](const Ranged& r) { return r.Density > 0.0f; }},
        {R"({"Density":0})", "field 'Density' is 0, outside (0, 10000]; keeps 1",
         [](const Ranged& r) { return r.Density == 1.0f; }},
        {R"({"Density":10000})", nullptr, [](const Ranged& r) { return r.Density == 10000.0f; }},
        {R"({"Rays":512})", nullptr, [](const Ranged& r) { return r.Rays == 512; }},
        {R"({"Rays":513})", "field 'Rays' is 513, outside [1, 512]; keeps 24",
         [](const Ranged& r) { return r.Rays == 24; }},
        {R"({"Rays":0})", "field 'Rays' is 0", [](const Ranged& r) { return r.Rays == 24; }},
        // 0 taken beside the range when the range says so.
        {R"({"Scale":0})", nullptr, [](const Ranged& r) { return r.Scale == 0.0f; }},
        {R"({"Scale":0.001})", nullptr, [](const Ranged& r) { return r.Scale == 0.001f; }},
        {R"({"Scale":0.0009})", "field 'Scale' is 0.0009, outside [0.001, 1000] (or 0)",
         [](const Ranged& r) { return r.Scale == 1.0f; }},
        // Each number of a vector or list; the whole value is kept when one is refused.
        {R"({"Size":{"x":1000,"y":0.001}})", nullptr,
         [](const Ranged& r) {
             // Each axis sits on one of the two bounds, x on the upper and y on the lower.
             return r.Size == Vec2{1000.0f, 0.001f};
         }},
        {R"({"Size":{"x":3,"y":1000.001}})",
         "field 'Size' holds 1000.001, outside [0.001, 1000]; keeps the value it had",
         [](const Ranged& r) {
             return r.Size == Vec2{1.0f, 2.0f};
         }},
        {R"({"Pattern":[0.2,60.001]})", "field 'Pattern' holds 60.001",
         [](const Ranged& r) { return r.Pattern == std::vector<float>{0.5f}; }},
        // A value of the wrong kind is reported as before.
        {R"({"Arc":"high"})", "field 'Arc' expects a number", [](const Ranged& r) { return r.Arc == 0.3f; }},
    };
    // ReadLogging has already checked the warning when c.check looks at the record it returns.
    for (const Case& c : cases) EXPECT_TRUE(c.check(ReadLogging<Ranged>(c.text, c.line))) << c.text;
    // Written as any field.
    Ranged r;
    EXPECT_EQ(writeRecord(r),
              R"({"Arc":0.3,"Density":1.0,"Rays":24,"Scale":1.0,"Size":{"x":1.0,"y":2.0},"Pattern":[0.5]})");
}

// A list field with its most items: a list of that many is read, one item more is refused with
// one line naming the field before any item is read, and the field keeps the value it had.
struct Listed {
    // The single 7 tells a list that was left alone from one that was read as empty. An empty list
    // in the text is a value like another and replaces the 7 without a warning.
    std::vector<int> Path{7};
    template <class V>
    void fields(V& v) {
        v("Path", Path, AtMost{3});
    }
};

TEST(Records, ListFieldsTakeTheirMostItemsAndRefuseALongerList) {
    struct Case {
        const char* text;
        const char* line;  // the one warning's text, or null when none is logged
        std::vector<int> path;
    };
    const Case cases[] = {
        {R"({"Path":[1,2,3]})", nullptr, {1, 2, 3}},
        {R"({"Path":[]})", nullptr, {}},
        {R"({"Path":[1,2,3,4]})", "sample: field 'Path' holds 4 items, more than 3; keeps the value it had", {7}},
        // Refused whole, even where its items would be refused one by one.
        {R"({"Path":["a","b","c","d"]})", "field 'Path' holds 4 items, more than 3", {7}},
        // A value of the wrong kind is reported as before.
        {R"({"Path":5})", "field 'Path' expects an array", {7}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadLogging<Listed>(c.text, c.line).Path, c.path) << c.text;
    EXPECT_EQ(writeRecord(Listed{}), R"({"Path":[7]})");
}

}  // namespace
}  // namespace engine

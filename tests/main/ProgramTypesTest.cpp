/*
 * Holds the reflection registry against two sources: the engine's component catalog and the
 * shipped player animator's JSON. The fixture fills the world's catalog and describes it into a
 * registry of its own for each test. The tests then walk that registry: catalog entries against
 * their reflected types, the classes behind the serialize hook, and the constants marked with an
 * animator parameter's name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "data/Map.h"
#include "data/reflection/AssemblyTypeResolver.h"
#include "data/reflection/Attributes.h"
#include "data/reflection/TypeExtension.h"
#include "data/reflection/TypeMetadata.h"
#include "data/reflection/TypeRegistry.h"
#include "data/templates/AuthoringHooks.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "main/AppController.h"
#include "main/ProgramTypes.h"
#include "presentation/camera/CameraAuthoring.h"

namespace bix {
namespace {

// The game's catalog as the application prepares it, described.
class ProgramTypesTest : public engine::testing::EngineTest {
protected:
    ProgramTypesTest() {
        engine::installUi(engine());
        // The catalog has to be filled before DescribeProgramTypes is handed it below.
        world().catalog().add<Map>("Map");
        RegisterMainTypes(world().catalog());
        DescribeProgramTypes(registry, world().catalog());
        TypeMetadata::ResetCacheForTests();
    }
    // The destructor body runs before the members are destroyed, so the cache is reset while the
    // registry's types still exist.
    ~ProgramTypesTest() override { TypeMetadata::ResetCacheForTests(); }

    TypeRegistry registry;
};

TEST_F(ProgramTypesTest, EveryCatalogTypeIsDescribed) {
    const engine::TypeCatalog& catalog = world().catalog();
    // Keeps the loop from passing on a nearly empty catalog.
    ASSERT_GT(catalog.size(), 100);
    for (int i = 0; i < catalog.size(); ++i) {
        const engine::TypeInfo& info = catalog.at(i);
        const ReflectedType* type = registry.Find(info.type());
        ASSERT_NE(type, nullptr) << info.name();
        EXPECT_EQ(type->Name(), info.name());
        // With a start position of 0, rfind can match only at index 0, so this is a prefix test. A
        // namespace such as "engine.ui" would count as the engine's here, then fail the exact
        // comparison with "engine" below.
        const bool engineType = type->Namespace().rfind("engine", 0) == 0;
        EXPECT_EQ(type->Module()->Name, engineType ? "ScenaEngine" : "Assembly-Bix") << info.name();
        EXPECT_EQ(type->Namespace(), engineType ? "engine" : "bix") << info.name();
        ASSERT_NE(type->BaseType(), nullptr) << info.name();
        EXPECT_TRUE(type->IsSubclassOf(registry.Component())) << info.name();
        EXPECT_EQ(type->IsSubclassOf(registry.Script()), info.script()) << info.name();
        const std::vector<engine::FieldShape> shapes = info.fieldShapes();
        // Stops the test on a mismatch, because the loop uses one index for both lists; the fields
        // must also come in the same order.
        ASSERT_EQ(type->Fields().size(), shapes.size()) << info.name();
        for (std::size_t f = 0; f < shapes.size(); ++f) {
            EXPECT_EQ(type->Fields()[f].Name, shapes[f].name);
            ASSERT_NE(type->Fields()[f].FieldType, nullptr);
            EXPECT_EQ(TypeExtension::IsList(*type->Fields()[f].FieldType), shapes[f].element.has_value())
                << info.name() << "." << shapes[f].name;
        }
    }
    EXPECT_EQ(TypeMetadata::Get(*registry.Find<Map>()->Field("MapIndex")->FieldType).IsInt32(), true);
}

TEST_F(ProgramTypesTest, TheHookInterfaceFindsItsReceivers) {
    const ReflectedType* hook = registry.Find<ISerializeRuntimeComponent>();
    ASSERT_NE(hook, nullptr);
    const std::vector<const ReflectedType*> receivers =
        AssemblyTypeResolver::ResolveClassesByInterfaceType(*hook, registry.ModuleNamed("Assembly-Bix"));
    ASSERT_FALSE(receivers.empty());
    for (const ReflectedType* r : receivers) {
        const std::any made = r->CreateDefault();
        ASSERT_TRUE(made.has_value()) << r->Name();
        // The any_cast needs exactly a shared_ptr to engine::Component and throws on another held
        // type; the dynamic_cast then asks the made object itself whether it implements the hook.
        EXPECT_NE(
            dynamic_cast<ISerializeRuntimeComponent*>(std::any_cast<std::shared_ptr<engine::Component>>(made).get()),
            nullptr)
            << r->Name();
    }
}

TEST_F(ProgramTypesTest, EveryAnimatorKeyMarkerNamesAParameterOfTheShippedPlayerAnimator) {
    std::ifstream in(std::filesystem::path(BIX_CONTENT_DIR) / "Resources" / "Anim" / "Player.anim.json");
    std::stringstream text;
    text << in.rdbuf();
    const engine::Json graph = engine::Json::parse(text.str());
    // Keys stay 64 bits wide, so one outside the int32 range fails the comparison below instead of
    // being cut to fit.
    std::map<std::string, std::int64_t> keys;
    for (const engine::Json& p : graph.at("parameters"))
        keys[p.at("name").get<std::string>()] = p.at("key").get<std::int64_t>();

    const ReflectedType& marker = *registry.Find<CachedAnimHashAttribute>();
    int marked = 0;
    for (const CodeModule* module : registry.Modules())
        for (const ReflectedType* type : module->ListTypes())
            for (const ReflectedConstant& constant : type->Constants()) {
                if (!TypeExtension::HasCustomAttribute(constant, marker, false)) continue;
                ++marked;
                const std::string& name = constant.Attributes[0].as<CachedAnimHashAttribute>()->AnimName;
                // Checked first because keys[name] would insert a 0 for an unknown name.
                ASSERT_EQ(keys.count(name), 1u) << constant.Name << " names " << name;
                EXPECT_EQ(std::any_cast<std::int32_t>(constant.Value), keys[name]) << constant.Name;
                EXPECT_TRUE(TypeMetadata::Get(*constant.ConstantType).IsInt32());
            }
    // An exact count, so a lost marker fails as well as an added one.
    EXPECT_EQ(marked, 6);
}

}  // namespace
}  // namespace bix

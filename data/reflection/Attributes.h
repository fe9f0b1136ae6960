#pragma once

// Markers that the tools read off classes, fields and constants (code generators, the level
// assembly, settings editors). Nothing reads them during play. The ones derived from
// StrippableAttribute may be stripped from a shipped build.

#include <string>
#include <typeindex>

#include "framework/core/Markers.h"

namespace bix {

// Base of the markers that are kept in every build.
struct Attribute {};

struct IDAttribute : StrippableAttribute {
    explicit IDAttribute(int id) : ID(id) {}
    int ID;
};

struct PreprocessAttribute : StrippableAttribute {
    static constexpr int NONE = 0;
    static constexpr int DEFAULT_GROUP = 1;
    explicit PreprocessAttribute(int order, int group = DEFAULT_GROUP) : Order(order), Group(group) {}
    int Order;
    int Group;
};

struct ButtonAttribute : StrippableAttribute {};
struct CodeGeneratorAttribute : StrippableAttribute {};
struct EditorOnly : StrippableAttribute {};

struct DefineAttribute : StrippableAttribute {
    explicit DefineAttribute(std::string define) : Define(std::move(define)) {}
    std::string Define;
};

// On an animator key constant: the parameter whose hash it holds.
struct CachedAnimHashAttribute : StrippableAttribute {
    explicit CachedAnimHashAttribute(std::string animName, std::string fieldName = {})
        : AnimName(std::move(animName)), FieldName(std::move(fieldName)) {}
    std::string AnimName;
    std::string FieldName;
};

struct CachedLayerAttribute : StrippableAttribute {
    explicit CachedLayerAttribute(std::string layerName, std::string fieldName = {})
        : LayerName(std::move(layerName)), FieldName(std::move(fieldName)) {}
    std::string LayerName;
    std::string FieldName;
};

struct CachedScenaPropertyAttribute : StrippableAttribute {
    explicit CachedScenaPropertyAttribute(std::type_index componentType) : ComponentType(componentType) {}
    std::type_index ComponentType;
};

struct ConstSettingsEditorAttribute : StrippableAttribute {
    explicit ConstSettingsEditorAttribute(std::type_index dataType) : DataType(dataType) {}
    std::type_index DataType;
};

struct ConstSettingsTemplateAttribute : Attribute {
    explicit ConstSettingsTemplateAttribute(std::string fileName, bool allowDebugMode = false,
                                            bool isProxySettings = false)
        : FileName(std::move(fileName)), AllowDebugMode(allowDebugMode), IsProxySettings(isProxySettings) {}
    std::string FileName;
    bool AllowDebugMode;
    bool IsProxySettings;
};

struct CSIgnoreAttribute : Attribute {};
struct CSSerializeAttribute : Attribute {};

// Records that generated descriptions fill in; they carry nothing yet.
struct ClassMetadata {};
struct MethodMetadata {};
struct PropertyMetadata {};
struct FieldMetadata {};
struct ParameterMetadata {};
struct AttributeMetadata {};

}  // namespace bix

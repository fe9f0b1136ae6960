#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bix {

// Markers that describe job receivers to a source generator (dispatch on method ids, token fields,
// token release, disable and destroy order). The scheduler itself never reads them.
class CBClassAttribute {
public:
    static constexpr std::uint8_t DISABLE_BASE = 0;
    static constexpr std::uint8_t DISABLE_CURRENT = 1;
    static constexpr std::uint8_t DISABLE_PARTIAL = 2;
    static constexpr std::uint8_t DESTROY_BASE = 10;
    static constexpr std::uint8_t DESTROY_EVENT = 11;
    static constexpr std::uint8_t DESTROY_PARTIAL = 12;
    static constexpr bool DEFAULT_GENERATE_TYPE_SPECIFIC_FREE_METHOD = false;

    bool isDefault = false;
    bool GenerateOnDisableMethod = true;
    bool UsedOnlyAsCallback = false;
    bool GenerateTypeSpecificFreeMethod = DEFAULT_GENERATE_TYPE_SPECIFIC_FREE_METHOD;
    const std::vector<std::string>* GenericTypeParams = nullptr;
    // Every new attribute shares the one default order array.
    const std::vector<std::uint8_t>* DisableMethodOrder = &DefaultDisableMethodOrder();
    const std::vector<std::uint8_t>* DestroyMethodOrder = &DefaultDestroyMethodOrder();

    bool IsDefault() const noexcept { return isDefault; }

    // The shared instance marked as the default.
    static const CBClassAttribute& Default() {
        static const CBClassAttribute instance = [] {
            CBClassAttribute made;
            made.isDefault = true;
            return made;
        }();
        return instance;
    }

    static const std::vector<std::uint8_t>& DefaultDisableMethodOrder() {
        static const std::vector<std::uint8_t> order{DISABLE_BASE, DISABLE_CURRENT, DISABLE_PARTIAL};
        return order;
    }

    static const std::vector<std::uint8_t>& DefaultDestroyMethodOrder() {
        static const std::vector<std::uint8_t> order{DESTROY_PARTIAL, DESTROY_EVENT, DESTROY_BASE};
        return order;
    }

    // The declared type parameters, or a new list {"T", "W"} when none are declared.
    std::vector<std::string> GetGenericTypeParams() const {
        return GenericTypeParams != nullptr ? *GenericTypeParams : std::vector<std::string>{"T", "W"};
    }
};

class CBMethodAttribute {
public:
    CBMethodAttribute() = default;
    explicit CBMethodAttribute(bool createToken) : CreateToken(createToken) {}
    bool CreateToken = true;
    std::string Group;
};

class CBTokenAttribute {};

class GenerateAttribute {
public:
    explicit GenerateAttribute(int order) : Order(order) {}
    int Order = 0;
};

}  // namespace bix

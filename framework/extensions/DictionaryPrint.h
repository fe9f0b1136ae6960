#pragma once

#include <any>
#include <string>

#include "framework/core/CompositeFormat.h"
#include "framework/core/TarnLogger.h"
#include "framework/extensions/DictionaryExtension.h"

namespace bix::DictionaryExtension {

// A debug aid: one log line "key: value" per entry, in the table's order, in builds that compile logging
// in; elsewhere it only walks the table. Values of other types than texts, numbers and truth values are
// shown by their type name.
inline void PrintDictionary(const OptionTable& dict) {
    for (const auto& [key, value] : dict) {
        static_cast<void>(key);
        static_cast<void>(value);
#if TARN_LOGGING_ENABLED
        std::string text;
        if (const auto* s = std::any_cast<std::string>(&value)) {
            text = *s;
        } else if (const auto* i = std::any_cast<int>(&value)) {
            text = CompositeFormat("{0}", {*i});
        } else if (const auto* f = std::any_cast<float>(&value)) {
            text = CompositeFormat("{0}", {*f});
        } else if (const auto* d = std::any_cast<double>(&value)) {
            text = CompositeFormat("{0}", {*d});
        } else if (const auto* b = std::any_cast<bool>(&value)) {
            text = CompositeFormat("{0}", {*b});
        } else {
            text = value.has_value() ? value.type().name() : "null";
        }
        TARN_LOG(key + ": " + text);
#endif
    }
}

}  // namespace bix::DictionaryExtension

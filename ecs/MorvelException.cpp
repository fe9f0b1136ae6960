/*
 * Builds the texts of the runtime's exceptions. Each constructor of the family formats a message
 * and mostly a fixed or computed hint, then hands both to MorvelException, which joins them once
 * into the string that what() returns. Entities, groups and contexts are turned into text during
 * construction and no pointer to them is kept, so a caught exception can still be read after those
 * objects are gone. The helpers in the unnamed namespaces produce the multi-line lists used as
 * hints.
 */
#include "ecs/MorvelException.h"

#include "ecs/AERC.h"
#include "ecs/ContextInfo.h"
#include "ecs/Entity.h"
#include "ecs/Group.h"

namespace bix {

namespace {
// A hint that is present but empty still adds the line feed; only an unset one leaves the message
// as it is.
std::string Compose(const std::string& message, const std::optional<std::string>& hint) {
    return hint ? message + "\n" + *hint : message;
}

// Owners may be null, and the error text must still be printable then.
std::string TextOf(const Object* object) { return object ? object->ToString() : "null"; }
}  // namespace

// The text is composed from the members, not from the parameters, which have been moved from by
// then. This relies on _text being declared after _message and _hint, since members are
// initialised in declaration order.
MorvelException::MorvelException(std::string message, std::optional<std::string> hint)
    : _message(std::move(message)), _hint(std::move(hint)), _text(Compose(_message, _hint)) {}

EntityIsNotEnabledException::EntityIsNotEnabledException(const std::string& message)
    : MorvelException(message + "\nEntity is not enabled!",
                      "The entity has already been destroyed. You cannot modify destroyed entities.") {}

// The index is stored as well as printed, so a handler can read it through index() without parsing
// the text.
EntityAlreadyHasComponentException::EntityAlreadyHasComponentException(int index, const std::string& message,
                                                                       const std::string& hint)
    : MorvelException(message + "\nEntity already has a component at index " + std::to_string(index) + "!", hint),
      _index(index) {}

EntityDoesNotHaveComponentException::EntityDoesNotHaveComponentException(int index, const std::string& message,
                                                                         const std::string& hint)
    : MorvelException(message + "\nEntity does not have a component at index " + std::to_string(index) + "!", hint),
      _index(index) {}

// The owner is a pointer and goes through TextOf, so a null owner reads "'null' cannot retain
// ...", while the entity is a reference and must exist.
EntityIsAlreadyRetainedByOwnerException::EntityIsAlreadyRetainedByOwnerException(const Entity& entity,
                                                                                 const Object* owner)
    : MorvelException("'" + TextOf(owner) + "' cannot retain " + entity.ToString() +
                          "!\nEntity is already retained by this object!",
                      "The entity must be released by this object first.") {}

EntityIsNotRetainedByOwnerException::EntityIsNotRetainedByOwnerException(const Entity& entity, const Object* owner)
    : MorvelException(
          "'" + TextOf(owner) + "' cannot release " + entity.ToString() + "!\nEntity is not retained by this object!",
          "An entity can only be released from objects that retain it.") {}

EntityIsNotDestroyedException::EntityIsNotDestroyedException(const std::string& message)
    : MorvelException(message + "\nEntity is not destroyed yet!",
                      "Did you manually call entity.Release(context) yourself? If so, please don't :)") {}

ContextDoesNotContainEntityException::ContextDoesNotContainEntityException(const std::string& message,
                                                                           const std::string& hint)
    : MorvelException(message + "\nContext does not contain entity!", hint) {}

ContextEntityIndexDoesAlreadyExistException::ContextEntityIndexDoesAlreadyExistException(const Object& context,
                                                                                         const std::string& name)
    : MorvelException("Cannot add EntityIndex '" + name + "' to context '" + context.ToString() + "'!",
                      "An EntityIndex with this name has already been added.") {}

namespace {
// The separator goes only between parts: {"a", "b"} with ", " gives "a, b", one part gives itself,
// and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

std::string RetainedLines(std::span<Entity* const> entities) {
    std::vector<std::string> lines;
    for (const Entity* e : entities) {
        const SafeAERC* safe = e->ownerCheckingCounter();
        // Owners can be listed only when the entity's counter records them; otherwise the line
        // holds the entity's text alone.
        if (!safe) {
            lines.push_back(e->ToString());
            continue;
        }
        std::vector<std::string> owners;
        for (const Object* owner : safe->owners()) owners.push_back(TextOf(owner));
        lines.push_back(e->ToString() + " - " + Joined(owners, ", "));
    }
    return Joined(lines, "\n");
}

std::string MemberLines(const GroupBase& group) {
    std::vector<std::string> lines;
    for (const Entity* e : group) lines.push_back(e->ToString());
    return Joined(lines, "\n");
}
}  // namespace

// The message ends in a colon because the names follow as the hint, one per line. With 3
// components and the names A and B it says "Expected 3 componentName(s) but got 2:" and then lists
// A and B.
ContextInfoException::ContextInfoException(const std::string& contextText, int totalComponents,
                                           const ContextInfo& contextInfo)
    : MorvelException("Invalid ContextInfo for '" + contextText + "'!\nExpected " + std::to_string(totalComponents) +
                          " componentName(s) but got " + std::to_string(contextInfo.componentNames.size()) + ":",
                      Joined(contextInfo.componentNames, "\n")) {}

// The hint is fixed advice followed by one line per retained entity, such as "entity - owner1,
// owner2". The span is read only during construction, so it need not outlive the throw.
ContextStillHasRetainedEntitiesException::ContextStillHasRetainedEntitiesException(const Object& context,
                                                                                   std::span<Entity* const> entities)
    : MorvelException("'" + context.ToString() + "' detected retained entities although all entities got destroyed!",
                      "Did you release all entities? Try calling systems.DeactivateReactiveSystems()before calling "
                      "context.DestroyAllEntities() to avoid memory leaks.Do not forget to activate them back when "
                      "needed.\n" +
                          RetainedLines(entities)) {}

// The count and the member lines are both taken from the group here, so they describe it at the
// moment of the throw, in set order.
GroupSingleEntityException::GroupSingleEntityException(const GroupBase& group)
    : MorvelException("Cannot get the single entity from " + group.ToString() + "!\nGroup contains " +
                          std::to_string(group.count()) + " entities:",
                      MemberLines(group)) {}

// Derives directly from std::exception, so a handler for MorvelException does not catch it. The
// count is 0 for a matcher without indices.
MatcherException::MatcherException(int indexCount)
    : _text("matcher.indices.Length must be 1 but was " + std::to_string(indexCount)) {}

}  // namespace bix

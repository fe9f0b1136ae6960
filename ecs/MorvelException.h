#pragma once

#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace bix {

class Object;
class Entity;
class GroupBase;
class ContextInfo;

// The exception family of the entity runtime. The text is the message, followed by a line feed and
// the hint when there is one.
class MorvelException : public std::exception {
public:
    MorvelException(std::string message, std::optional<std::string> hint);
    const char* what() const noexcept override { return _text.c_str(); }
    const std::string& message() const noexcept { return _message; }
    const std::optional<std::string>& hint() const noexcept { return _hint; }

private:
    std::string _message;
    std::optional<std::string> _hint;
    std::string _text;
};

class EntityIndexException : public MorvelException {
public:
    using MorvelException::MorvelException;
};

class CollectorException : public MorvelException {
public:
    using MorvelException::MorvelException;
};

class EntityIsNotEnabledException : public MorvelException {
public:
    explicit EntityIsNotEnabledException(const std::string& message);
};

class EntityAlreadyHasComponentException : public MorvelException {
public:
    EntityAlreadyHasComponentException(int index, const std::string& message, const std::string& hint);
    int index() const noexcept { return _index; }

private:
    int _index;
};

class EntityDoesNotHaveComponentException : public MorvelException {
public:
    EntityDoesNotHaveComponentException(int index, const std::string& message, const std::string& hint);
    int index() const noexcept { return _index; }

private:
    int _index;
};

class EntityIsAlreadyRetainedByOwnerException : public MorvelException {
public:
    EntityIsAlreadyRetainedByOwnerException(const Entity& entity, const Object* owner);
};

class EntityIsNotRetainedByOwnerException : public MorvelException {
public:
    EntityIsNotRetainedByOwnerException(const Entity& entity, const Object* owner);
};

class EntityIsNotDestroyedException : public MorvelException {
public:
    explicit EntityIsNotDestroyedException(const std::string& message);
};

class ContextDoesNotContainEntityException : public MorvelException {
public:
    ContextDoesNotContainEntityException(const std::string& message, const std::string& hint);
};

class ContextEntityIndexDoesAlreadyExistException : public MorvelException {
public:
    ContextEntityIndexDoesAlreadyExistException(const Object& context, const std::string& name);
};

class ContextInfoException : public MorvelException {
public:
    // contextText is the text of the context being built (the name of the info it was given).
    ContextInfoException(const std::string& contextText, int totalComponents, const ContextInfo& contextInfo);
};

class ContextStillHasRetainedEntitiesException : public MorvelException {
public:
    ContextStillHasRetainedEntitiesException(const Object& context, std::span<Entity* const> entities);
};

class GroupSingleEntityException : public MorvelException {
public:
    explicit GroupSingleEntityException(const GroupBase& group);
};

// Not part of the family: a matcher built from matchers that do not each have exactly one index.
class MatcherException : public std::exception {
public:
    explicit MatcherException(int indexCount);
    const char* what() const noexcept override { return _text.c_str(); }

private:
    std::string _text;
};

}  // namespace bix

"""Writes the event systems of each context, the event-system groups and the Contexts root."""

from __future__ import annotations

from .model import Context, EventDecl, Model, lower_first
from .names import HEADER, flag_property, inc


def _present(decl: EventDecl, var: str) -> str:
    w = decl.watched
    if w.is_flag:
        return f"{var}->{flag_property(w)}()"
    return f"{var}->has{w.lookup_name}()"


def _values(decl: EventDecl) -> str:
    if not decl.passes_values:
        return ""
    return "".join(f", component->{f.name}" for f in decl.watched.fields)


def event_systems_h(ctx: Context) -> str:
    x = ctx.name
    out = [HEADER, "#pragma once\n", "#include <vector>\n", '#include "ecs/ReactiveSystem.h"', '#include "ecs/Systems.h"',
           inc(ctx, "Context.h"), "", "namespace bix {\n", "class Contexts;\n"]
    for decl in ctx.events_in_order():
        name = decl.name + "EventSystem"
        any_kind = decl.event.target == "any"
        out += [f"// {decl.event.target}, {decl.event.type}: calls {decl.interface}::{decl.callback} once per run for "
                f"each collected entity.",
                f"class {name} final : public ::bix::ReactiveSystem<{x}Entity> {{", " public:",
                f"  explicit {name}(::bix::Contexts& contexts);",
                "  // The buffers too: a holder's listeners, and the holders, number at most the reserved",
                "  // entities of the context.",
                "  void ReserveFor(const ::bix::ContextBase& context) override;", "",
                " protected:",
                f"  bool Filter({x}Entity* entity) override;",
                f"  void Execute(const std::vector<{x}Entity*>& entities) override;", "", " private:"]
        if any_kind:
            out += [f"  ::bix::Group<{x}Entity>* _listeners;", f"  std::vector<{x}Entity*> _entityBuffer;"]
        out += [f"  std::vector<::bix::{decl.interface}*> _listenerBuffer;", "};\n"]
    out += [f"// The {x} event systems in their fixed order.",
            f"class {x}EventSystems final : public ::bix::Feature {{", " public:",
            f"  explicit {x}EventSystems(::bix::Contexts& contexts);", "};\n", "}  // namespace bix\n"]
    return "\n".join(out)


def event_systems_cpp(ctx: Context) -> str:
    x = ctx.name
    out = [HEADER, inc(ctx, "EventSystems.h"), "", "#include <memory>\n", '#include "ecs/Collector.h"',
           '#include "generated/Contexts.h"', "", "namespace bix {\n"]
    for decl in ctx.events_in_order():
        name = decl.name + "EventSystem"
        w = decl.watched
        lname = lower_first(decl.listener_name)
        trigger = "Added" if decl.event.type == "added" else "Removed"
        present = _present(decl, "entity")
        cond = present if decl.event.type == "added" else f"!{present}"
        if decl.event.target == "self":
            cond += f" && entity->has{decl.listener_name}()"
        take = ""
        if decl.passes_values:
            take = (f"    // The component object is read at each call, so a listener sees what an earlier one wrote.\n"
                    f"    const auto* component = e->{lower_first(w.lookup_name)}();\n"
                    f"    if (component == nullptr) continue;  // removed by an earlier callback of this run\n")
        ctor_init = (f"    : ::bix::ReactiveSystem<{x}Entity>(::bix::CollectorContextExtension::CreateCollector(\n"
                     f"          contexts.{ctx.lower}(), ::bix::{trigger}({x}Matcher::{w.lookup_name}())))")
        if decl.event.target == "self":
            body = (f"  for ({x}Entity* e : entities) {{\n{take}"
                    f"    // A holder that lost its listener component during this run has no one to call.\n"
                    f"    const auto* holder = e->{lname}();\n"
                    f"    if (holder == nullptr || !holder->value) continue;\n"
                    f"    _listenerBuffer.assign(holder->value->begin(), holder->value->end());\n"
                    f"    for (auto* listener : _listenerBuffer) listener->{decl.callback}(e{_values(decl)});\n"
                    f"  }}")
            out += [f"{name}::{name}(::bix::Contexts& contexts)", ctor_init + " {}\n"]
        else:
            body = (f"  for ({x}Entity* e : entities) {{\n{take}"
                    f"    _listeners->GetEntities(_entityBuffer);\n"
                    f"    for ({x}Entity* h : _entityBuffer) {{\n"
                    f"      const auto* holder = h->{lname}();\n"
                    f"      if (holder == nullptr || !holder->value) continue;\n"
                    f"      _listenerBuffer.assign(holder->value->begin(), holder->value->end());\n"
                    f"      for (auto* listener : _listenerBuffer) listener->{decl.callback}(e{_values(decl)});\n"
                    f"    }}\n"
                    f"  }}")
            out += [f"{name}::{name}(::bix::Contexts& contexts)", ctor_init + ",",
                    f"      _listeners(&contexts.{ctx.lower}().GetGroup({x}Matcher::{decl.listener_name}())) {{}}\n"]
        reserve = [f"void {name}::ReserveFor(const ::bix::ContextBase& context) {{",
                   f"  ::bix::ReactiveSystem<{x}Entity>::ReserveFor(context);",
                   "  const auto room = static_cast<std::size_t>(context.reservedEntities());",
                   "  _listenerBuffer.reserve(room);"]
        if decl.event.target != "self":
            reserve.append("  _entityBuffer.reserve(room);")
        reserve.append("}\n")
        out += reserve
        out += [f"bool {name}::Filter({x}Entity* entity) {{ return {cond}; }}\n",
                f"void {name}::Execute(const std::vector<{x}Entity*>& entities) {{", body, "}\n"]
    out += [f"{x}EventSystems::{x}EventSystems(::bix::Contexts& contexts) {{"]
    for decl in ctx.events_in_order():
        out.append(f"  Add(std::make_shared<{decl.name}EventSystem>(contexts));")
    out += ["}\n", "}  // namespace bix\n"]
    return "\n".join(out)


# ---------------------------------------------------------------- Contexts root

# The primary entity indices that Contexts makes after the contexts, in this order.
INDICES = [
    # (name, context, component, key field, key type)
    ("CreationLink", "View", "CreationLink", "CreationIndex", "std::int32_t"),
    ("RuntimeID", "Game", "RuntimeID", "RuntimeID", "std::int32_t"),
    ("ViewsPrefabHash", "View", "ViewsPrefabHash", "Hash", "std::string"),
]


def has_root(model: Model) -> bool:
    """The root is made when every context of the program is in the model."""
    names = {c.name for c in model.contexts}
    return {i[1] for i in INDICES} <= names and all(c.creation_order for c in model.contexts)


def contexts_h(model: Model) -> str:
    ordered = sorted(model.contexts, key=lambda c: c.creation_order)
    out = [HEADER, "#pragma once\n", "#include <cstdint>\n#include <memory>\n#include <string>\n#include <vector>\n",
           '#include "ecs/Context.h"']
    out += [inc(c, "Context.h") for c in ordered]
    out += ["", "namespace bix {\n",
            "// The root of the fifteen contexts, made once per process (or once per test).",
            "class Contexts {", " public:",
            "  static constexpr const char* CreationLink = \"CreationLink\";",
            "  static constexpr const char* RuntimeID = \"RuntimeID\";",
            "  static constexpr const char* ViewsPrefabHash = \"ViewsPrefabHash\";", "",
            "  // Creates the contexts in their fixed order, then the entity indices.",
            "  Contexts();",
            "  Contexts(const Contexts&) = delete;",
            "  Contexts& operator=(const Contexts&) = delete;", "",
            "  // The process-wide root, made on first use.",
            "  static Contexts& sharedInstance();",
            "  // Drops the process-wide root so that the next use makes a fresh one (tests only).",
            "  static void ResetSharedInstanceForTests();", ""]
    for c in ordered:
        out.append(f"  {c.name}Context& {c.lower}() {{ return *_{c.lower}; }}")
    out += ["", "  // The fifteen contexts in creation order; a new list on every call.",
            "  std::vector<::bix::ContextBase*> allContexts();",
            "  // Resets every context, in creation order.",
            "  void Reset();",
            "  // Makes the group of every unique component of every context.",
            "  void MakeUniqueGroups();", "", " private:",
            "  void InitializeEntityIndices();", ""]
    for c in ordered:
        out.append(f"  std::unique_ptr<{c.name}Context> _{c.lower};")
    out += ["};\n", "// Look-ups in the primary entity indices; nullptr when no entity has the key.",
            "struct ContextsExtensions {"]
    for name, cname, comp, field, ktype in INDICES:
        ctx = model.context(cname)
        param = f"const {ktype}&" if ktype == "std::string" else ktype
        out.append(f"  static {cname}Entity* GetEntityWith{name}({cname}Context& context, {param} {field});")
    out += ["};\n", "}  // namespace bix\n"]
    return "\n".join(out)


def contexts_cpp(model: Model) -> str:
    ordered = sorted(model.contexts, key=lambda c: c.creation_order)
    out = [HEADER, '#include "generated/Contexts.h"', "", '#include "ecs/EntityIndex.h"', "",
           "namespace bix {\n", "namespace {\n", "std::unique_ptr<Contexts>& Shared() {",
           "  static std::unique_ptr<Contexts> shared;", "  return shared;", "}\n"]
    for name, cname, comp, field, ktype in INDICES:
        out.append(f"using {name}Index = ::bix::PrimaryEntityIndex<{cname}Entity, {ktype}>;")
    out += ["", "}  // namespace\n", "Contexts::Contexts()"]
    inits = [f"      _{c.lower}(std::make_unique<{c.name}Context>())" for c in ordered]
    out.append("    : " + ",\n".join(inits).lstrip() + " {")
    out += ["  InitializeEntityIndices();", "}\n",
            "Contexts& Contexts::sharedInstance() {",
            "  auto& shared = Shared();",
            "  if (!shared) shared = std::make_unique<Contexts>();",
            "  return *shared;", "}\n",
            "void Contexts::ResetSharedInstanceForTests() { Shared().reset(); }\n",
            "std::vector<::bix::ContextBase*> Contexts::allContexts() {",
            "  return {" + ", ".join(f"_{c.lower}.get()" for c in ordered) + "};", "}\n",
            "void Contexts::Reset() {", "  for (::bix::ContextBase* context : allContexts()) context->Reset();", "}\n",
            "void Contexts::MakeUniqueGroups() {"] + [f"  _{c.lower}->MakeUniqueGroups();" for c in ordered] + ["}\n",
            "void Contexts::InitializeEntityIndices() {"]
    for name, cname, comp, field, ktype in INDICES:
        c = model.context(cname)
        comp_cls = c.member(comp).cls
        out += [f"  {c.lower}().AddEntityIndex(std::make_unique<{name}Index>(",
                f"      {name}, {c.lower}().GetGroup({cname}Matcher::{comp}()),",
                f"      []({cname}Entity* entity, ::bix::IComponent* component) {{",
                "        // The departing component while the entity leaves the group, else the held one.",
                f"        const auto* key = component != nullptr ? static_cast<{comp_cls.cpp_class}*>(component)",
                f"                                               : entity->{lower_first(comp)}();",
                f"        return key->{field};",
                "      }));"]
    out.append("}\n")
    for name, cname, comp, field, ktype in INDICES:
        param = f"const {ktype}&" if ktype == "std::string" else ktype
        out += [f"{cname}Entity* ContextsExtensions::GetEntityWith{name}({cname}Context& context, {param} {field}) {{",
                f"  return static_cast<{name}Index*>(context.GetEntityIndex(Contexts::{name}))->GetEntity({field});",
                "}\n"]
    out.append("}  // namespace bix\n")
    return "\n".join(out)

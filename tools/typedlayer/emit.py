"""Writes the C++ typed layer for a checked model.

Per context X (directory `generated/<dir>/` of the build tree):
  XComponents.h        records of the component classes whose home is X, X's listener components
  XListeners.h         X's listener interfaces
  XComponentsLookup.h/.cpp, XEntity.h, XMatcher.h/.cpp, XContext.h/.cpp
  XEntity.cpp          the listener registration helpers, for a context with listener components
and once: EntityInterfaces.h (one concept per shared component class, checked by static_assert).

Files are rewritten only when their text changes, so a build after an unrelated table edit
recompiles only what depends on the changed files.
"""

from __future__ import annotations

from pathlib import Path

from . import cpp, emit_systems
from .model import ComponentClass, Context, Member, Model, lower_first
from .names import HEADER, context_dir, flag_property, inc


def write_all(model: Model, out: Path) -> None:
    files: dict[str, str] = {}
    for ctx in model.contexts:
        d = context_dir(ctx)
        files[f"{d}/{ctx.name}Listeners.h"] = listeners_h(ctx)
        files[f"{d}/{ctx.name}Components.h"] = components_h(model, ctx)
        files[f"{d}/{ctx.name}ComponentsLookup.h"] = lookup_h(ctx)
        files[f"{d}/{ctx.name}ComponentsLookup.cpp"] = lookup_cpp(ctx)
        files[f"{d}/{ctx.name}Entity.h"] = entity_h(model, ctx)
        if has_listeners(ctx):
            files[f"{d}/{ctx.name}Entity.cpp"] = entity_cpp(ctx)
        files[f"{d}/{ctx.name}Matcher.h"] = matcher_h(ctx)
        files[f"{d}/{ctx.name}Matcher.cpp"] = matcher_cpp(ctx)
        files[f"{d}/{ctx.name}Context.h"] = context_h(ctx)
        files[f"{d}/{ctx.name}Context.cpp"] = context_cpp(ctx)
        if ctx.events:
            files[f"{d}/{ctx.name}EventSystems.h"] = emit_systems.event_systems_h(ctx)
            files[f"{d}/{ctx.name}EventSystems.cpp"] = emit_systems.event_systems_cpp(ctx)
    files["EntityInterfaces.h"] = interfaces_h(model)
    files["StoredComponents.h"] = stored_components_h(model)
    if emit_systems.has_root(model):
        files["Contexts.h"] = emit_systems.contexts_h(model)
        files["Contexts.cpp"] = emit_systems.contexts_cpp(model)
    for rel, text in files.items():
        path = out / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        if not path.exists() or path.read_text() != text:
            path.write_text(text)


def output_names(model: Model) -> list[str]:
    names = []
    for ctx in model.contexts:
        d = context_dir(ctx)
        for suffix in ("Listeners.h", "Components.h", "ComponentsLookup.h", "ComponentsLookup.cpp", "Entity.h",
                       "Matcher.h", "Matcher.cpp", "Context.h", "Context.cpp"):
            names.append(f"{d}/{ctx.name}{suffix}")
        if has_listeners(ctx):
            names.append(f"{d}/{ctx.name}Entity.cpp")
        if ctx.events:
            names += [f"{d}/{ctx.name}EventSystems.h", f"{d}/{ctx.name}EventSystems.cpp"]
    names.append("EntityInterfaces.h")
    names.append("StoredComponents.h")
    if emit_systems.has_root(model):
        names += ["Contexts.h", "Contexts.cpp"]
    return names


def home_context(model: Model, cls: ComponentClass) -> Context:
    return model.context(cls.home)


# ---------------------------------------------------------------- listener interfaces


def listeners_h(ctx: Context) -> str:
    out = [HEADER, "#pragma once\n", "#include <cstdint>\n#include <memory>\n#include <string>\n#include <vector>\n",
           '#include "model/types/Enums.h"\n#include "model/types/Interfaces.h"',
           '#include "model/types/SceneRefs.h"\n#include "model/types/Values.h"\n',
           "namespace bix {\n", f"class {ctx.name}Entity;\n"]
    for decl in ctx.events:
        values = ""
        if decl.passes_values:
            values = ", " + cpp.params(decl.watched, "callback_param")
        out.append(f"class {decl.interface} {{\n public:\n"
                   f"  virtual void {decl.callback}(::bix::{ctx.name}Entity* entity{values}) = 0;\n\n"
                   f" protected:\n  ~{decl.interface}() = default;\n}};\n")
    out.append("}  // namespace bix\n")
    return "\n".join(out)


# ---------------------------------------------------------------- component records


def _record(cls: ComponentClass) -> str:
    lines = [f"class {cls.class_name} final : public ::bix::IComponent"
             + (", public ::bix::IRecordable" if cls.recordable else "") + " {", " public:"]
    for c in cls.constants:
        lines.append(f"  static constexpr std::int32_t {c['name']} = {c['value']};")
    for f in cls.fields:
        lines.append(f"  {cpp.field_type(cls, f)} {f.name}{cpp.field_init(f)};")
    if cls.text_form == "custom":
        lines.append("  // Hand-written beside the generated code.")
        lines.append("  std::string ToString() const override;")
        lines.append("  void AppendText(std::string& out) const;")
    elif cls.namespace:
        lines.append(f'  std::string ToString() const override {{ return "{cls.full_name}"; }}')
        lines.append(f'  void AppendText(std::string& out) const {{ out += "{cls.full_name}"; }}')
    if cls.stored_id is not None:
        lines.append("")
        lines.append(f"  // The keys of the stored form (identifier {cls.stored_id}), in declaration order.")
        lines.append("  template <class V>")
        if cls.fields:
            lines.append("  void fields(V& v) {")
            lines += [f'    v("{f.name}", {f.name});' for f in cls.fields]
            lines.append("  }")
        else:
            lines.append("  void fields(V&) {}")
    lines += _reserve_member(cls)
    lines.append("")
    lines.append("  // How the runtime makes, copies and names objects of this class.")
    lines.append("  static const ::bix::ComponentType Descriptor;  // defined with the lookup of its home context")
    lines.append("};")
    return "\n".join(lines)


# Room for text in a text field of an object made ahead: more than the names, paths and GUIDs of
# the content (a GUID has 32 characters), so that the first value written into it fits.
TEXT_ROOM = 64


def _reserve_member(cls: ComponentClass) -> list[str]:
    """Reserve(room) for a class whose fields allocate when first filled: a listener list of its
    own with room for `room` listeners, and room for TEXT_ROOM characters in each text."""
    body = []
    for f in cls.fields:
        if f.type == "listeners":
            body += [f"    if (!{f.name}) {f.name} = std::make_shared<std::vector<::bix::{cls.listener_of.interface}*>>();",
                     f"    {f.name}->reserve(room);"]
        elif f.type == "string":
            body.append(f"    {f.name}.reserve({TEXT_ROOM});")
        elif f.type == "EditorFileReference":
            body += [f"    {f.name}.{part}.reserve({TEXT_ROOM});" for part in ("Name", "Path", "GUID")]
    if not body:
        return []
    uses_room = any(f.type == "listeners" for f in cls.fields)
    return ["",
            "  // Readies an object made ahead of use (a context's reservation): its first values fit.",
            f"  void Reserve(std::size_t{' room' if uses_room else ''}) {{", *body, "  }"]


def components_h(model: Model, ctx: Context) -> str:
    own = [m.cls for m in ctx.members if m.cls.home == ctx.name]
    deps = sorted({home_context(model, m.cls).name for m in ctx.members if m.cls.home != ctx.name})
    out = [HEADER, "#pragma once\n", "#include <cstdint>\n#include <memory>\n#include <string>\n#include <vector>\n",
           '#include "ecs/Component.h"', '#include "model/types/Action.h"',
           '#include "model/types/EditorFileReference.h"',
           '#include "model/types/IRecordable.h"',
           '#include "model/types/Enums.h"', '#include "model/types/Interfaces.h"',
           '#include "model/types/ListenerList.h"', '#include "model/types/SceneRefs.h"',
           '#include "model/types/Values.h"', inc(ctx, "Listeners.h")]
    for d in deps:
        out.append(inc(model.context(d), "Components.h"))
    out.append("\nnamespace bix {\n")
    out.append("class Entity;\nclass GameEntity;\nclass ViewEntity;\nclass ISafeCollector;\n")
    by_ns: dict[str, list[ComponentClass]] = {}
    for cls in own:
        by_ns.setdefault(cls.namespace, []).append(cls)
    for ns, classes in by_ns.items():
        if ns:
            out.append(f"namespace {ns} {{\n")
        for cls in classes:
            out.append(_record(cls) + "\n")
        if ns:
            out.append(f"}}  // namespace {ns}\n")
    out.append("}  // namespace bix\n")
    return "\n".join(out)


# ---------------------------------------------------------------- lookups


def lookup_h(ctx: Context) -> str:
    x = ctx.name
    out = [HEADER, "#pragma once\n", "#include <array>\n#include <cstdint>\n#include <span>\n#include <string_view>\n",
           '#include "ecs/Component.h"', '#include "ecs/Matcher.h"\n', "namespace bix {\n",
           f"// Index of every {x} component: data components first, then flags, each block in",
           "// case-blind order of the full class name.",
           f"struct {x}ComponentsLookup {{"]
    for m in ctx.members:
        out.append(f"  static constexpr int {m.n} = {m.index};")
    out.append(f"  static constexpr int TotalComponents = {len(ctx.members)};")
    out.append(f"  static const std::array<std::string_view, {len(ctx.members)}> componentNames;")
    out.append(f"  static const std::array<const ::bix::ComponentType*, {len(ctx.members)}> componentTypes;")
    out.append("  // The names as the runtime keeps them for matchers and the context info.")
    out.append("  static const ::bix::ComponentNames& sharedComponentNames();")
    out.append("};\n")
    out.append(f"// Slot and bit mask of every {x} flag, and the context's one shared instance of each.")
    out.append(f"struct {x}FlagComponentsLookup {{")
    for m in ctx.flags:
        slot, mask = ctx.slot_mask(m)
        mask_text = "INT32_MIN" if mask == -2147483648 else str(mask)
        out.append(f"  static constexpr int {m.n}_Slot = {slot};")
        out.append(f"  static constexpr std::int32_t {m.n}_BitMask = {mask_text};")
    out.append(f"  static constexpr int FlagCount = {len(ctx.flags)};")
    out.append("  static std::span<::bix::IComponent* const> flagComponents();")
    out.append("};\n")
    out.append("}  // namespace bix\n")
    return "\n".join(out)


def lookup_cpp(ctx: Context) -> str:
    x = ctx.name
    out = [HEADER, inc(ctx, "ComponentsLookup.h"), "", "#include <memory>\n#include <string>\n#include <vector>\n",
           inc(ctx, "Components.h"), "", "namespace bix {\n"]
    names = ",\n".join(f'    "{m.n}"' for m in ctx.members)
    out.append(f"const std::array<std::string_view, {len(ctx.members)}> {x}ComponentsLookup::componentNames = {{"
               + (f"\n{names},\n" if ctx.members else "") + "};\n")
    types = ",\n".join(f"    &{m.cls.cpp_class}::Descriptor" for m in ctx.members)
    out.append(f"const std::array<const ::bix::ComponentType*, {len(ctx.members)}> {x}ComponentsLookup::componentTypes = {{"
               + (f"\n{types},\n" if ctx.members else "") + "};\n")
    own = [m.cls for m in ctx.members if m.cls.home == ctx.name]
    if own:
        out.append("// The descriptors of the classes whose home is this context, made here once.")
        for cls in own:
            local = (cls.namespace.replace(".", "::") + "::" if cls.namespace else "") + cls.class_name
            out.append(f"const ::bix::ComponentType {local}::Descriptor =\n"
                       f"    ::bix::ComponentType::Of<{local}>(\"{cls.full_name}\");")
        out.append("")
    out.append(f"const ::bix::ComponentNames& {x}ComponentsLookup::sharedComponentNames() {{")
    out.append("  static const ::bix::ComponentNames names = std::make_shared<const std::vector<std::string>>(")
    out.append("      componentNames.begin(), componentNames.end());")
    out.append("  return names;")
    out.append("}\n")
    out.append(f"std::span<::bix::IComponent* const> {x}FlagComponentsLookup::flagComponents() {{")
    if ctx.flags:
        out.append("  // Made once on first use; they live as long as the process.")
        inst = "\n".join(f"  static {m.cls.cpp_class} {lower_first(m.n)};" for m in ctx.flags)
        out.append(inst)
        refs = ", ".join(f"&{lower_first(m.n)}" for m in ctx.flags)
        out.append(f"  static ::bix::IComponent* const instances[] = {{{refs}}};")
        out.append("  return instances;")
    else:
        out.append("  return {};")
    out.append("}\n")
    out.append("}  // namespace bix\n")
    return "\n".join(out)


# ---------------------------------------------------------------- entity


def _assign_fields(cls: ComponentClass, var: str) -> list[str]:
    return [f"    {var}->{f.name} = {f.param};" for f in cls.fields]


def _data_accessors(ctx: Context, m: Member) -> list[str]:
    cls, n, lk = m.cls, m.n, f"{ctx.name}ComponentsLookup::{m.n}"
    p = cpp.params(cls)
    t = cls.cpp_class
    out = [f"  // {n}",
           f"  {t}* {lower_first(n)}() const {{ return static_cast<{t}*>(NonFlagComponentAt({lk})); }}",
           f"  bool has{n}() const {{ return HasNonFlagComponentAt({lk}); }}",
           f"  void Add{n}({p}) {{",
           f"    auto* component = CreateNonFlagComponent<{t}>({lk}, {t}::Descriptor);",
           *_assign_fields(cls, "component"),
           f"    AddNonFlagComponent({lk}, component);",
           "  }",
           f"  void Replace{n}({p}) {{",
           f"    auto* component = CreateNonFlagComponent<{t}>({lk}, {t}::Descriptor);",
           *_assign_fields(cls, "component"),
           f"    ReplaceComponent({lk}, component);",
           "  }",
           f"  void Remove{n}() {{ RemoveNonFlagComponent({lk}); }}"]
    if cls.listener_of is not None:
        i = f"::bix::{cls.listener_of.interface}"
        out += ["  // Registers one listener; the list is shared by every instance of the component. The",
                "  // list is changed in place and carried on by a new instance, as every Replace takes one;",
                "  // the old instance goes back to the pool with the new one's spare list, and a first",
                "  // registration takes its pooled instance's spare list when nothing else holds it.",
                f"  void Add{n}({i}* value);",
                "  // Unregisters the first occurrence of a listener. Without the component there is",
                "  // nothing to unregister, and nothing happens.",
                f"  void Remove{n}({i}* value, bool removeComponentWhenEmpty = true);",
                "  // The held list onto a new instance that replaces the held one (both carry it during",
                "  // the replacement); the old one keeps the new one's spare list.",
                f"  void CarryOn{n}({t}* held);"]
    return out


def _flag_accessors(ctx: Context, m: Member) -> list[str]:
    lk, fl = f"{ctx.name}ComponentsLookup::{m.n}", f"{ctx.name}FlagComponentsLookup::{m.n}"
    prop = flag_property(m.cls)
    return [f"  // {m.n}",
            f"  bool {prop}() const {{ return HasFlagComponent({fl}_Slot, {fl}_BitMask); }}",
            f"  void {prop}(bool value) {{",
            f"    if (value == {prop}()) return;",
            "    if (value) {",
            f"      AddFlagComponent({lk}, {fl}_Slot, {fl}_BitMask);",
            "    } else {",
            f"      RemoveFlagComponent({lk}, {fl}_Slot, {fl}_BitMask);",
            "    }",
            "  }"]


# The listener registration helpers are defined out of line, in XEntity.cpp: each one instantiates
# the list and shared pointer templates of its listener type, which every source that includes the
# entity header would repeat. They run when a listener registers, not in the frame.
def _listener_helpers(ctx: Context, m: Member) -> list[str]:
    n, x, t = m.n, ctx.name, m.cls.cpp_class
    lk = f"{x}ComponentsLookup::{n}"
    i = f"::bix::{m.cls.listener_of.interface}"
    return [f"void {x}Entity::Add{n}({i}* value) {{",
            f"  if (auto* held = {lower_first(n)}(); held != nullptr && held->value) {{",
            "    held->value->push_back(value);",
            f"    CarryOn{n}(held);",
            "    return;",
            "  }",
            f"  auto* component = CreateNonFlagComponent<{t}>({lk}, {t}::Descriptor);",
            "  if (!component->value || component->value.use_count() > 1)",
            f"    component->value = std::make_shared<std::vector<{i}*>>();",
            "  else",
            "    component->value->clear();",
            "  component->value->push_back(value);",
            f"  ReplaceComponent({lk}, component);",
            "}\n",
            f"void {x}Entity::Remove{n}({i}* value, bool removeComponentWhenEmpty) {{",
            f"  auto* held = {lower_first(n)}();",
            "  if (held == nullptr) return;",
            f"  if (!held->value) held->value = std::make_shared<std::vector<{i}*>>();",
            "  ::bix::RemoveFirst(*held->value, value);",
            "  if (removeComponentWhenEmpty && held->value->empty()) {",
            f"    Remove{n}();",
            "  } else {",
            f"    CarryOn{n}(held);",
            "  }",
            "}\n",
            f"void {x}Entity::CarryOn{n}({t}* held) {{",
            f"  auto* component = CreateNonFlagComponent<{t}>({lk}, {t}::Descriptor);",
            "  auto spare = std::move(component->value);",
            "  component->value = held->value;",
            f"  ReplaceComponent({lk}, component);",
            "  held->value = std::move(spare);",
            "}\n"]


def _listener_members(ctx: Context) -> list[Member]:
    return [m for m in ctx.members if not m.cls.is_flag and m.cls.listener_of is not None]


def has_listeners(ctx: Context) -> bool:
    return bool(_listener_members(ctx))


def entity_cpp(ctx: Context) -> str:
    out = [HEADER, inc(ctx, "Entity.h"), "", "#include <memory>\n#include <utility>\n#include <vector>\n", "namespace bix {\n"]
    for m in _listener_members(ctx):
        out += _listener_helpers(ctx, m)
    out.append("}  // namespace bix\n")
    return "\n".join(out)


def entity_h(model: Model, ctx: Context) -> str:
    x = ctx.name
    out = [HEADER, "#pragma once\n", "#include <memory>\n#include <utility>\n#include <vector>\n",
           '#include "ecs/Entity.h"', '#include "generated/EntityInterfaces.h"', '#include "model/types/ListenerList.h"',
           inc(ctx, "Components.h"),
           inc(ctx, "ComponentsLookup.h"), "", "namespace bix {\n",
           f"// Entity of the {x} context: typed accessors over the runtime's index-based operations.",
           f"class {x}Entity final : public ::bix::Entity {{", " public:"]
    for m in ctx.members:
        out += (_flag_accessors(ctx, m) if m.cls.is_flag else _data_accessors(ctx, m))
        out.append("")
    out.append("};\n")
    asserts = interface_asserts(model, ctx)
    if asserts:
        out.append("// The accessors of every shared component, under the names the other contexts use too.")
        out += asserts
        out.append("")
    out.append("}  // namespace bix\n")
    return "\n".join(out)


# ---------------------------------------------------------------- stored components


def stored_components_h(model: Model) -> str:
    stored = sorted((c for c in model.classes.values() if c.stored_id is not None), key=lambda c: c.stored_id)
    homes = sorted({c.home for c in stored})
    out = [HEADER, "#pragma once\n",
           "// Every component class that has a stored identifier, by identifier: the list from which the",
           "// stored entity format builds its table.\n"]
    out += [inc(model.context(h), "Components.h") for h in homes]
    out += ["", "namespace bix {\n",
            "template <int Identifier, class Component>",
            "struct StoredComponent {",
            "  static constexpr int ID = Identifier;",
            "  using type = Component;",
            "};\n",
            "template <class... Stored>",
            "struct StoredComponentList {};\n",
            "using StoredComponents = StoredComponentList<"]
    out.append(",\n".join(f"    StoredComponent<{c.stored_id}, {c.cpp_class}>" for c in stored) + ">;\n")
    out.append("}  // namespace bix\n")
    return "\n".join(out)


# ---------------------------------------------------------------- entity interfaces


def interfaces_h(model: Model) -> str:
    shared = sorted((c for c in model.classes.values() if c.shared and c.listener_of is None),
                    key=lambda c: c.lookup_name)
    out = [HEADER, "#pragma once\n",
           "// One concept per component class that several contexts share: it names the accessors",
           "// every entity class with that component has. Nothing calls through them; each entity class",
           "// is checked against the concepts of its shared components where it is defined.\n",
           "#include <concepts>\n#include <utility>\n"]
    homes = sorted({c.home for c in shared})
    out += [inc(model.context(h), "Components.h") for h in homes]
    out += ["", "namespace bix {\n"]
    for cls in shared:
        n = cls.lookup_name
        if cls.is_flag:
            prop = flag_property(cls)
            body = f"  {{ e.{prop}() }} -> std::same_as<bool>;\n  e.{prop}(true);"
        else:
            args = ", ".join(f"std::declval<{cpp.field_type(cls, f)}>()" for f in cls.fields)
            body = (f"  {{ e.{lower_first(n)}() }} -> std::same_as<{cls.cpp_class}*>;\n"
                    f"  {{ e.has{n}() }} -> std::same_as<bool>;\n"
                    f"  e.Add{n}({args});\n  e.Replace{n}({args});\n  e.Remove{n}();")
        out.append(f"template <class E>\nconcept I{n}Entity = requires(E& e) {{\n{body}\n}};\n")
    out.append("}  // namespace bix\n")
    return "\n".join(out)


def interface_asserts(model: Model, ctx: Context) -> list[str]:
    return [f"static_assert(::bix::I{m.n}Entity<{ctx.name}Entity>);"
            for m in ctx.members if m.cls.shared and m.cls.listener_of is None]


# ---------------------------------------------------------------- matcher


def matcher_h(ctx: Context) -> str:
    x = ctx.name
    out = [HEADER, "#pragma once\n", "#include <initializer_list>\n", '#include "ecs/Matcher.h"',
           inc(ctx, "Entity.h"), "", "namespace bix {\n",
           f"// One cached all-of matcher per {x} component, made on first use, and the helpers",
           "// that compose matchers.",
           f"class {x}Matcher {{", " public:",
           f"  using MatcherType = ::bix::Matcher<{x}Entity>;"]
    for m in ctx.members:
        out.append(f"  static const MatcherType& {m.n}();")
    out += ["  static MatcherType AllOf(std::initializer_list<int> indices);",
            "  static MatcherType AllOf(std::initializer_list<const ::bix::MatcherBase*> matchers);",
            "  static MatcherType AnyOf(std::initializer_list<int> indices);",
            "  static MatcherType AnyOf(std::initializer_list<const ::bix::MatcherBase*> matchers);",
            "};\n", "}  // namespace bix\n"]
    return "\n".join(out)


def matcher_cpp(ctx: Context) -> str:
    x = ctx.name
    out = [HEADER, inc(ctx, "Matcher.h"), "", "#include <memory>\n", "namespace bix {\n"]
    if ctx.members:
        out += ["namespace {", "",
                f"const {x}Matcher::MatcherType& Single(int index) {{",
                "  // One slot per component; each is filled on first use and kept for the process.",
                f"  static std::unique_ptr<{x}Matcher::MatcherType> slots[{x}ComponentsLookup::TotalComponents];",
                "  auto& slot = slots[index];",
                "  if (!slot) {",
                f"    slot = std::make_unique<{x}Matcher::MatcherType>({x}Matcher::MatcherType::AllOf({{index}}));",
                f"    slot->componentNames = {x}ComponentsLookup::sharedComponentNames();",
                "  }",
                "  return *slot;",
                "}", "", "}  // namespace", ""]
    for m in ctx.members:
        out.append(f"const {x}Matcher::MatcherType& {x}Matcher::{m.n}() {{ return Single({x}ComponentsLookup::{m.n}); }}")
    out += ["",
            f"{x}Matcher::MatcherType {x}Matcher::AllOf(std::initializer_list<int> indices) {{ return MatcherType::AllOf(indices); }}",
            f"{x}Matcher::MatcherType {x}Matcher::AllOf(std::initializer_list<const ::bix::MatcherBase*> matchers) {{",
            "  return MatcherType::AllOf(matchers);", "}",
            f"{x}Matcher::MatcherType {x}Matcher::AnyOf(std::initializer_list<int> indices) {{ return MatcherType::AnyOf(indices); }}",
            f"{x}Matcher::MatcherType {x}Matcher::AnyOf(std::initializer_list<const ::bix::MatcherBase*> matchers) {{",
            "  return MatcherType::AnyOf(matchers);", "}", "", "}  // namespace bix\n"]
    return "\n".join(out)


# ---------------------------------------------------------------- context


def _unique_members_h(ctx: Context) -> list[str]:
    out = []
    for m in ctx.members:
        if not m.cls.unique:
            continue
        n, ln = m.n, lower_first(m.n)
        if m.cls.is_flag:
            prop = flag_property(m.cls)
            out += [f"  // Unique flag {n}: at most one entity holds it.",
                    f"  {ctx.name}Entity* {ln}Entity();",
                    f"  bool {prop}();",
                    "  // True makes a holder; false destroys the holder entity, not only the flag.",
                    f"  void {prop}(bool value);", ""]
        else:
            t = m.cls.cpp_class
            p = cpp.params(m.cls)
            out += [f"  // Unique component {n}: at most one entity holds it.",
                    f"  {ctx.name}Entity* {ln}Entity();",
                    "  // The holder's component, or nullptr when no entity holds it.",
                    f"  {t}* {ln}();",
                    f"  bool has{n}();",
                    f"  {ctx.name}Entity* Set{n}({p});",
                    f"  void Replace{n}({p});",
                    "  // Destroys the holder entity; does nothing when there is none.",
                    f"  void Remove{n}();", ""]
    return out


def _unique_members_cpp(ctx: Context) -> list[str]:
    x = ctx.name
    out = []
    for m in ctx.members:
        if not m.cls.unique:
            continue
        n, ln = m.n, lower_first(m.n)
        out.append(f"{x}Entity* {x}Context::{ln}Entity() {{ return UniqueGroup(_{ln}Group, {x}Matcher::{n}()).GetSingleEntity(); }}\n")
        if m.cls.is_flag:
            prop = flag_property(m.cls)
            out += [f"bool {x}Context::{prop}() {{ return {ln}Entity() != nullptr; }}\n",
                    f"void {x}Context::{prop}(bool value) {{",
                    f"  {x}Entity* holder = {ln}Entity();",
                    "  if (value == (holder != nullptr)) return;",
                    "  if (value) {",
                    f"    CreateEntity()->{prop}(true);",
                    "  } else {",
                    "    holder->Destroy();",
                    "  }",
                    "}\n"]
        else:
            t = m.cls.cpp_class
            p = cpp.params(m.cls)
            a = cpp.args(m.cls)
            out += [f"{t}* {x}Context::{ln}() {{",
                    f"  {x}Entity* holder = {ln}Entity();",
                    f"  return holder != nullptr ? holder->{ln}() : nullptr;",
                    "}\n",
                    f"bool {x}Context::has{n}() {{ return {ln}Entity() != nullptr; }}\n",
                    f"{x}Entity* {x}Context::Set{n}({p}) {{",
                    f"  if (has{n}()) {{",
                    f'    throw ::bix::MorvelException("Could not set {n}!\\n" + ToString() + " already has an entity with {n}Component!",',
                    f'                                 "You should check if the context already has a {ln}Entity before setting it or use context.Replace{n}().");',
                    "  }",
                    f"  {x}Entity* entity = CreateEntity();",
                    f"  entity->Add{n}({a});",
                    "  return entity;",
                    "}\n",
                    f"void {x}Context::Replace{n}({p}) {{",
                    f"  if ({x}Entity* holder = {ln}Entity()) {{",
                    f"    holder->Replace{n}({a});",
                    "  } else {",
                    f"    Set{n}({a});",
                    "  }",
                    "}\n",
                    f"void {x}Context::Remove{n}() {{",
                    f"  if ({x}Entity* holder = {ln}Entity()) holder->Destroy();",
                    "}\n"]
    return out


def context_h(ctx: Context) -> str:
    x = ctx.name
    uniques = [m for m in ctx.members if m.cls.unique]
    out = [HEADER, "#pragma once\n", "#include <vector>\n", '#include "ecs/Context.h"', inc(ctx, "Entity.h"),
           inc(ctx, "Matcher.h"), "", "namespace bix {\n",
           f"class {x}Context : public ::bix::Context<{x}Entity> {{", " public:", f"  {x}Context();", "",
           "  // Makes the group of every unique component now (they are made when first asked for), so",
           "  // that the first question about one in play allocates nothing.",
           "  void MakeUniqueGroups();", ""]
    if ctx.entity_buffer:
        out += [f"  // Scratch list shared by the systems of the context; fill it and walk it within one call.",
                f"  static constexpr int EntityBufferCount = {ctx.entity_buffer};",
                f"  static std::vector<{x}Entity*> EntityBuffer;", ""]
    out += _unique_members_h(ctx)
    if ctx.members_header:
        out.append("  // The context's own operations, declared and defined by hand beside the tables.")
        out.append(f'#include "{ctx.members_header}"')
        out.append("")
    if uniques:
        out.append(" private:")
        out.append(f"  // The groups of the unique components, kept once asked for (the context keeps them alive).")
        for m in uniques:
            out.append(f"  ::bix::Group<{x}Entity>* _{lower_first(m.n)}Group = nullptr;")
        out.append(f"  ::bix::Group<{x}Entity>& UniqueGroup(::bix::Group<{x}Entity>*& cache, const {x}Matcher::MatcherType& matcher) {{")
        out.append("    if (cache == nullptr) cache = &GetGroup(matcher);")
        out.append("    return *cache;")
        out.append("  }")
    out.append("};\n")
    out.append("}  // namespace bix\n")
    return "\n".join(out)


def context_cpp(ctx: Context) -> str:
    x = ctx.name
    out = [HEADER, inc(ctx, "Context.h"), "", "#include <memory>\n#include <string>\n#include <vector>\n",
           '#include "ecs/AERC.h"', '#include "ecs/MorvelException.h"', "", "namespace bix {\n"]
    if ctx.entity_buffer:
        out += [f"std::vector<{x}Entity*> {x}Context::EntityBuffer = [] {{",
                f"  std::vector<{x}Entity*> buffer;",
                "  buffer.reserve(EntityBufferCount);",
                "  return buffer;",
                "}();\n"]
    out += ["namespace {\n",
            f"std::shared_ptr<const ::bix::ContextInfo> MakeInfo() {{",
            f"  const auto& names = {x}ComponentsLookup::componentNames;",
            f"  const auto& types = {x}ComponentsLookup::componentTypes;",
            f"  return std::make_shared<const ::bix::ContextInfo>(\"{x}\", std::vector<std::string>(names.begin(), names.end()),",
            "                                                    std::vector<const ::bix::ComponentType*>(types.begin(), types.end()));",
            "}\n",
            "}  // namespace\n",
            "// Every entity gets a counter of its own that only counts; the context makes the entities.",
            f"{x}Context::{x}Context()",
            f"    : ::bix::Context<{x}Entity>({x}ComponentsLookup::TotalComponents, {x}FlagComponentsLookup::flagComponents(), 0,",
            f"                               MakeInfo(), ::bix::ContextBase::AercFactory::Unsafe()) {{}}\n"]
    out += _unique_members_cpp(ctx)
    uniques = [m for m in ctx.members if m.cls.unique]
    if uniques:
        out.append(f"void {x}Context::MakeUniqueGroups() {{")
        out += [f"  UniqueGroup(_{lower_first(m.n)}Group, {x}Matcher::{m.n}());" for m in uniques]
        out.append("}\n")
    else:
        out.append(f"void {x}Context::MakeUniqueGroups() {{}}\n")
    out.append("}  // namespace bix\n")
    return "\n".join(out)

"""Component tables: loading, derivation of listener components, index layout and checks.

A context table (TOML) lists the component classes whose home is that context, the classes
it borrows from other contexts (`use`), and assertions: every row carries the index it must
get, every flag its slot and mask, and the context its totals. The layout is always computed
from the sort rule; a table that disagrees with it is an error naming the row.
"""

from __future__ import annotations

import tomllib
from dataclasses import dataclass, field
from pathlib import Path

# Field kinds a table may use. Listener lists are implicit and not written in tables.
FIELD_TYPES = frozenset({
    "int", "int64", "float", "bool", "string",
    "vec2", "vec3", "quat", "rect",
    "game_object", "transform", "body_type", "object_template",
    "Scenes", "CinematicEnumType", "DroneType",
    "ICamera", "IView", "ViewBehaviour", "ITriggerable", "IRigidbody", "Emitter",
    "EntityLink", "IReactiveUI", "ISafeCollector",
    "entity<Game>", "entity<View>", "entity<any>",
    "EditorFileReference", "action",
    "array<vec3>", "array<vec2>", "list<vec3>",
})

CLASS_KEYS = {"name", "namespace", "index", "kind", "fields", "unique", "stored_id", "recordable",
              "text_form", "events", "also_in", "flag_prefix", "constants", "slot", "mask"}
CONTEXT_KEYS = {"name", "creation_order", "entity_buffer", "expect_total", "expect_flags",
                "expect_listeners", "event_order", "listeners", "use", "component", "event_group",
                "members_header"}


# Stored identifiers run from 0 to MAX_STORED_ID; these are not for table rows: two belong to
# records that are no entity components, one was never assigned.
MAX_STORED_ID = 60
RESERVED_STORED_IDS = {23: "the LayerIndex record", 41: "the Static record", 59: "no component (never assigned)"}


class TableError(Exception):
    """A table is inconsistent; the message names the file and the row."""


@dataclass
class Field:
    name: str
    type: str

    @property
    def param(self) -> str:
        return "new" + self.name[:1].upper() + self.name[1:]

    @property
    def callback_param(self) -> str:
        return lower_first(self.name)


@dataclass
class Event:
    target: str  # "self" | "any"
    type: str    # "added" | "removed"


@dataclass
class ComponentClass:
    name: str                      # component name N without namespace words
    namespace: str
    kind: str                      # "data" | "flag"
    fields: list[Field]
    home: str                      # context whose table defines it
    unique: bool = False
    stored_id: int | None = None
    recordable: bool = False
    text_form: str = "default"
    events: list[Event] = field(default_factory=list)
    also_in: list[str] = field(default_factory=list)
    flag_prefix: str = "is"
    constants: list[dict] = field(default_factory=list)
    listener_of: "EventDecl | None" = None   # set on derived listener classes

    @property
    def lookup_name(self) -> str:
        return self.namespace.replace(".", "") + self.name

    @property
    def class_name(self) -> str:
        return self.name + "Component"

    @property
    def full_name(self) -> str:
        return (self.namespace + "." if self.namespace else "") + self.class_name

    @property
    def cpp_class(self) -> str:
        return ("::bix::" + self.namespace.replace(".", "::") + "::" if self.namespace else "::bix::") + self.class_name

    @property
    def sort_key(self) -> str:
        return self.full_name.lower()

    @property
    def shared(self) -> bool:
        return bool(self.also_in)

    @property
    def is_flag(self) -> bool:
        return self.kind == "flag"


@dataclass
class EventDecl:
    context: str
    watched: ComponentClass
    event: Event

    @property
    def name(self) -> str:
        prefix = self.context if self.watched.shared else ""
        return (prefix + ("Any" if self.event.target == "any" else "") + self.watched.lookup_name
                + ("Removed" if self.event.type == "removed" else ""))

    @property
    def callback(self) -> str:
        name = self.name
        if self.watched.shared:
            name = name[len(self.context):]
        return "On" + name

    @property
    def interface(self) -> str:
        return "I" + self.name + "Listener"

    @property
    def listener_name(self) -> str:
        return self.name + "Listener"

    @property
    def passes_values(self) -> bool:
        return self.event.type == "added" and not self.watched.is_flag


@dataclass
class Member:
    cls: ComponentClass
    index: int
    row: str           # where the member was declared, for messages

    @property
    def n(self) -> str:
        return self.cls.lookup_name


@dataclass
class Context:
    name: str
    path: Path
    creation_order: int | None
    entity_buffer: int | None
    expect_total: int | None
    expect_flags: int | None
    expect_listeners: int | None
    event_order: list[str]
    listener_rows: dict[str, tuple[int, str]]
    event_group: bool
    members_header: str | None = None
    own: list[tuple[ComponentClass, int | None, str, dict]] = field(default_factory=list)
    uses: list[tuple[str, int | None, str, dict]] = field(default_factory=list)
    members: list[Member] = field(default_factory=list)
    events: list[EventDecl] = field(default_factory=list)
    data_count: int = 0

    @property
    def lower(self) -> str:
        return lower_first(self.name)

    @property
    def data(self) -> list[Member]:
        return self.members[:self.data_count]

    @property
    def flags(self) -> list[Member]:
        return self.members[self.data_count:]

    def member(self, name: str) -> Member:
        for m in self.members:
            if m.n == name:
                return m
        raise KeyError(name)

    def slot_mask(self, m: Member) -> tuple[int, int]:
        k = m.index - self.data_count
        return k // 32, to_int32(1 << (k % 32))

    def events_in_order(self) -> list[EventDecl]:
        by_name = {e.name: e for e in self.events}
        return [by_name[n] for n in self.event_order]


def lower_first(s: str) -> str:
    return s[:1].lower() + s[1:]


def to_int32(v: int) -> int:
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


@dataclass
class Model:
    contexts: list[Context]
    classes: dict[str, ComponentClass]

    def context(self, name: str) -> Context:
        for c in self.contexts:
            if c.name == name:
                return c
        raise KeyError(name)


def _fail(path: Path, where: str, message: str) -> TableError:
    return TableError(f"{path.name}: {where}: {message}")


def _parse_class(path: Path, ctx: str, row: dict, where: str) -> ComponentClass:
    unknown = set(row) - CLASS_KEYS
    if unknown:
        raise _fail(path, where, f"unknown key(s) {', '.join(sorted(unknown))}")
    if "name" not in row:
        raise _fail(path, where, "a component needs a name")
    kind = row.get("kind", "data")
    if kind not in ("data", "flag"):
        raise _fail(path, where, f"kind must be 'data' or 'flag', not '{kind}'")
    fields = []
    for f in row.get("fields", []):
        if f.get("type") not in FIELD_TYPES:
            raise _fail(path, where, f"field '{f.get('name')}' has unknown type '{f.get('type')}'")
        fields.append(Field(f["name"], f["type"]))
    if kind == "flag" and fields:
        raise _fail(path, where, "a flag component has no fields")
    if kind == "data" and not fields:
        raise _fail(path, where, "a data component needs at least one field (or kind = \"flag\")")
    names = [f.name for f in fields]
    if len(set(names)) != len(names):
        raise _fail(path, where, "two fields share a name")
    events = []
    for e in row.get("events", []):
        if e.get("target") not in ("self", "any") or e.get("type") not in ("added", "removed"):
            raise _fail(path, where, f"event {e} needs target self|any and type added|removed")
        events.append(Event(e["target"], e["type"]))
    stored_id = row.get("stored_id")
    if stored_id is not None:
        if not isinstance(stored_id, int) or isinstance(stored_id, bool) or not 0 <= stored_id <= MAX_STORED_ID:
            raise _fail(path, where, f"stored_id must be a whole number from 0 to {MAX_STORED_ID}, not {stored_id!r}")
        if stored_id in RESERVED_STORED_IDS:
            raise _fail(path, where, f"stored_id {stored_id} is reserved for {RESERVED_STORED_IDS[stored_id]}")
    if row.get("text_form", "default") not in ("default", "custom"):
        raise _fail(path, where, "text_form must be 'default' or 'custom'")
    return ComponentClass(
        name=row["name"], namespace=row.get("namespace", ""), kind=kind, fields=fields, home=ctx,
        unique=bool(row.get("unique", False)), stored_id=row.get("stored_id"),
        recordable=bool(row.get("recordable", False)), text_form=row.get("text_form", "default"),
        events=events, also_in=list(row.get("also_in", [])), flag_prefix=row.get("flag_prefix", "is"),
        constants=list(row.get("constants", [])))


def load_context(path: Path) -> Context:
    try:
        with open(path, "rb") as fh:
            doc = tomllib.load(fh)
    except tomllib.TOMLDecodeError as e:
        raise TableError(f"{path.name}: not valid TOML: {e}") from None
    unknown = set(doc) - CONTEXT_KEYS
    if unknown:
        raise _fail(path, "top level", f"unknown key(s) {', '.join(sorted(unknown))}")
    if "name" not in doc:
        raise _fail(path, "top level", "the context needs a name")
    name = doc["name"]
    listener_rows = {}
    for i, r in enumerate(doc.get("listeners", []), 1):
        listener_rows[r["name"]] = (r["index"], f"listener row {i} '{r['name']}'")
    ctx = Context(
        name=name, path=path, creation_order=doc.get("creation_order"),
        entity_buffer=doc.get("entity_buffer"), expect_total=doc.get("expect_total"),
        expect_flags=doc.get("expect_flags"), expect_listeners=doc.get("expect_listeners"),
        event_order=list(doc.get("event_order", [])), listener_rows=listener_rows,
        event_group=bool(doc.get("event_group", bool(doc.get("event_order")))),
        members_header=doc.get("members_header"))
    if ctx.members_header is not None and (not isinstance(ctx.members_header, str)
                                           or not ctx.members_header.endswith(".h")):
        raise _fail(path, "top level", "members_header names the header of the context's own members (\"<folder>/<Name>.h\")")
    previous = None
    for i, row in enumerate(doc.get("component", []), 1):
        where = f"component row {i} '{row.get('name', '?')}'"
        cls = _parse_class(path, name, row, where)
        index = row.get("index")
        if index is not None and previous is not None and index <= previous[0]:
            raise _fail(path, where, f"rows are out of order: index {index} follows "
                                     f"'{previous[1]}' with index {previous[0]}")
        if index is not None:
            previous = (index, cls.lookup_name)
        ctx.own.append((cls, index, where, row))
    for i, row in enumerate(doc.get("use", []), 1):
        where = f"use row {i} '{row.get('name', '?')}'"
        unknown = set(row) - {"name", "index", "slot", "mask"}
        if unknown or "name" not in row:
            raise _fail(path, where, "a use row takes name, index and, for a flag, slot and mask")
        ctx.uses.append((row["name"], row.get("index"), where, row))
    return ctx


def build_model(paths: list[Path]) -> Model:
    contexts = [load_context(p) for p in paths]
    names = [c.name for c in contexts]
    if len(set(names)) != len(names):
        raise TableError("two tables define the same context: " + ", ".join(names))
    classes: dict[str, ComponentClass] = {}
    for ctx in contexts:
        for cls, _, where, _ in ctx.own:
            if cls.full_name in classes:
                raise _fail(ctx.path, where, f"class {cls.full_name} is already defined by "
                                             f"the {classes[cls.full_name].home} table")
            classes[cls.full_name] = cls
    stored: dict[int, str] = {}
    for cls in classes.values():
        if cls.stored_id is not None:
            if cls.stored_id in stored:
                raise TableError(f"stored id {cls.stored_id} is given to both {stored[cls.stored_id]} "
                                 f"and {cls.name}")
            stored[cls.stored_id] = cls.name
    for ctx in contexts:
        _layout(ctx, classes)
    _check_sharing(contexts, classes)
    return Model(contexts, classes)


def _layout(ctx: Context, classes: dict[str, ComponentClass]) -> None:
    entries: list[tuple[ComponentClass, int | None, str, dict]] = list(ctx.own)
    by_name = {c.lookup_name: c for c in classes.values()}
    for name, index, where, row in ctx.uses:
        cls = by_name.get(name)
        if cls is None:
            raise _fail(ctx.path, where, f"no table defines the component '{name}'")
        if ctx.name not in cls.also_in:
            raise _fail(ctx.path, where, f"'{name}' (defined by the {cls.home} table) does not list "
                                         f"{ctx.name} in its also_in")
        entries.append((cls, index, where, row))
    seen = set()
    for cls, _, where, _ in entries:
        if cls.lookup_name in seen:
            raise _fail(ctx.path, where, f"the component '{cls.lookup_name}' appears twice")
        seen.add(cls.lookup_name)

    # Listener components follow from the events of the context's classes.
    for cls, _, _, _ in entries:
        for ev in cls.events:
            ctx.events.append(EventDecl(ctx.name, cls, ev))
    for decl in ctx.events:
        lname = decl.listener_name
        if lname in seen:
            raise _fail(ctx.path, "events", f"the listener component '{lname}' of the event on "
                                            f"'{decl.watched.lookup_name}' clashes with a component")
        seen.add(lname)
        lcls = ComponentClass(name=lname, namespace="", kind="data",
                              fields=[Field("value", "listeners")], home=ctx.name, listener_of=decl)
        row = ctx.listener_rows.get(lname)
        if row is None:
            raise _fail(ctx.path, "listeners", f"the derived listener component '{lname}' has no row "
                                               f"asserting its index")
        entries.append((lcls, row[0], row[1], {}))
    derived = {d.listener_name for d in ctx.events}
    for lname, (_, where) in ctx.listener_rows.items():
        if lname not in derived:
            raise _fail(ctx.path, where, "no event of this context gives this listener component")

    data = sorted((e for e in entries if not e[0].is_flag), key=lambda e: e[0].sort_key)
    flags = sorted((e for e in entries if e[0].is_flag), key=lambda e: e[0].sort_key)
    ctx.data_count = len(data)
    ctx.members = []
    for i, (cls, asserted, where, row) in enumerate(data + flags):
        if asserted is None:
            raise _fail(ctx.path, where, f"no index given; the sort rule puts it at {i}")
        if asserted != i:
            raise _fail(ctx.path, where, f"index {asserted} in the table, but the sort rule (data first, "
                                         f"then flags, each by case-blind full class name) puts "
                                         f"{cls.full_name} at {i}")
        m = Member(cls, i, where)
        ctx.members.append(m)
        if cls.is_flag:
            slot, mask = ctx.slot_mask(m)
            if "slot" in row and row["slot"] != slot:
                raise _fail(ctx.path, where, f"slot {row['slot']} in the table, but index {i} lies in slot {slot}")
            if "mask" in row and to_int32(row["mask"]) != mask:
                raise _fail(ctx.path, where, f"mask {row['mask']:#x} in the table, but index {i} has mask "
                                             f"{mask & 0xFFFFFFFF:#x}")
        elif "slot" in row or "mask" in row:
            raise _fail(ctx.path, where, "only flag components have a slot and a mask")

    for label, expected, actual in (("total", ctx.expect_total, len(ctx.members)),
                                    ("flags", ctx.expect_flags, len(flags)),
                                    ("listeners", ctx.expect_listeners, len(ctx.events))):
        if expected is not None and expected != actual:
            raise _fail(ctx.path, "top level", f"expect_{label} is {expected}, but the table gives {actual}")

    order = ctx.event_order
    if sorted(order) != sorted(d.name for d in ctx.events) or len(set(order)) != len(order):
        missing = sorted({d.name for d in ctx.events} - set(order))
        extra = sorted(set(order) - {d.name for d in ctx.events})
        dup = sorted({o for o in order if order.count(o) > 1})
        raise _fail(ctx.path, "event_order", "must name every event of the context once"
                    + (f"; missing {missing}" if missing else "") + (f"; unknown {extra}" if extra else "")
                    + (f"; repeated {dup}" if dup else ""))


def _check_sharing(contexts: list[Context], classes: dict[str, ComponentClass]) -> None:
    loaded = {c.name for c in contexts}
    users: dict[str, set[str]] = {}
    for ctx in contexts:
        for m in ctx.members:
            users.setdefault(m.cls.full_name, set()).add(ctx.name)
    for cls in classes.values():
        for other in cls.also_in:
            if other == cls.home:
                raise TableError(f"{cls.home} table: '{cls.lookup_name}' lists its own context in also_in")
            if other in loaded and other not in users.get(cls.full_name, set()):
                raise TableError(f"{cls.home} table: '{cls.lookup_name}' lists {other} in also_in, "
                                 f"but the {other} table does not use it")

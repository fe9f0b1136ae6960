#!/usr/bin/env bash
# The level assembler's command line on the shipped content, in a scratch folder of its own.
set -euo pipefail
assemble=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# A level marker and a food of the shipped kind with its heal and position.
cat >"$scratch/good.json" <<'MAP'
{"Prefabs":[
 {"Prefab":{"Name":"Level"},"Components":[{"Name":"Map","Json":"{\"MapIndex\":7}"}]},
 {"Prefab":{"Name":"BixFood"},"Position":{"x":6,"y":0.5,"z":0},
  "Components":[{"Name":"AddHealComponent","Json":"{\"Heal\":5}"},{"Name":"AddSavePositionComponent","Json":""}]}]}
MAP
"$assemble" "$scratch/good.json" "$scratch/a.scene.json" || fail "a good map did not assemble"
"$assemble" "$scratch/good.json" "$scratch/b.scene.json" || fail "a good map did not assemble twice"
cmp -s "$scratch/a.scene.json" "$scratch/b.scene.json" || fail "two assemblies of one map differ"
grep -q '"MapIndex": 7' "$scratch/a.scene.json" || fail "the scene lacks its level index"
grep -q 'AddHealComponent' "$scratch/a.scene.json" && fail "the scene keeps a strippable component"
grep -qF 'ID\\\":71' "$scratch/a.scene.json" || fail "the food's entity lacks the ID of its template"

# A stored component with a field its type does not have.
sed 's/MapIndex/MapIdx/' "$scratch/good.json" >"$scratch/bad.json"
status=0
"$assemble" "$scratch/bad.json" "$scratch/c.scene.json" 2>"$scratch/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "a missing field exited $status, not 1"
grep -q "object 0 'Level': the stored component 'Map' has no field 'MapIdx'" "$scratch/err.txt" ||
    fail "no line names the missing field: $(cat "$scratch/err.txt")"
[ ! -e "$scratch/c.scene.json" ] || fail "a failed assembly wrote a scene"

# No temporary file is left beside a scene, written or not.
leftovers() { find "$scratch" -maxdepth 2 -name '.*.scene.json.*' | head -n 1; }

# A folder as the output: nothing written, the reason printed, exit 1.
mkdir "$scratch/folder.scene.json"
status=0
"$assemble" "$scratch/good.json" "$scratch/folder.scene.json" 2>"$scratch/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "a folder as the output exited $status, not 1"
grep -q "folder.scene.json cannot be written: .*Is a directory" "$scratch/err.txt" ||
    fail "no reason for the folder: $(cat "$scratch/err.txt")"
[ -z "$(ls -A "$scratch/folder.scene.json")" ] || fail "something was written into the folder"
[ -z "$(leftovers)" ] || fail "a temporary file was left: $(leftovers)"

# A link or a pipe planted at the old temporary name is neither followed nor waited on.
echo "not a scene" >"$scratch/outside.txt"
ln -s "$scratch/outside.txt" "$scratch/linked.scene.json.tmp"
mkfifo "$scratch/piped.scene.json.tmp"
for out in linked piped; do
    status=0
    timeout 60 "$assemble" "$scratch/good.json" "$scratch/$out.scene.json" || status=$?
    [ "$status" -eq 0 ] || fail "with something at $out.scene.json.tmp the tool exited $status (124: it hung)"
    cmp -s "$scratch/a.scene.json" "$scratch/$out.scene.json" || fail "$out.scene.json is not the scene"
done
[ "$(cat "$scratch/outside.txt")" = "not a scene" ] || fail "the file behind the planted link was overwritten"
[ -z "$(leftovers)" ] || fail "a temporary file was left: $(leftovers)"

# An output that is there and is no regular file, or that is the map itself, is refused and left as it
# is; a link is written through: the file behind it is replaced (or made), the link stays.
mkfifo "$scratch/pipe.scene.json"
ln -s "$scratch/pipe.scene.json" "$scratch/to-pipe.scene.json"
ln -s "$scratch/nothing.scene.json" "$scratch/to-nothing.scene.json"
ln -s "$scratch/good.json" "$scratch/to-map.scene.json"
ln "$scratch/good.json" "$scratch/hard-map.scene.json"
cp "$scratch/good.json" "$scratch/good.json.orig"
for row in "pipe.scene.json:a named pipe" "to-pipe.scene.json:a named pipe" \
           "good.json:the map itself" \
           "to-map.scene.json:the map itself" "hard-map.scene.json:the map itself"; do
    out=${row%%:*}
    why=${row#*:}
    before=$(stat -c '%F %i' "$scratch/$out" 2>/dev/null || stat -L -c '%F %i' "$scratch/$out")
    status=0
    timeout 60 "$assemble" "$scratch/good.json" "$scratch/$out" 2>"$scratch/err.txt" || status=$?
    [ "$status" -eq 1 ] || fail "$out as the output exited $status, not 1 (124: it hung)"
    grep -qF "$out cannot be written: " "$scratch/err.txt" && grep -qF "$why" "$scratch/err.txt" ||
        fail "$out: no line names $why: $(cat "$scratch/err.txt")"
    [ "$(stat -c '%F %i' "$scratch/$out" 2>/dev/null || stat -L -c '%F %i' "$scratch/$out")" = "$before" ] ||
        fail "$out was replaced"
    cmp -s "$scratch/good.json" "$scratch/good.json.orig" || fail "$out: the map was overwritten"
done
[ -z "$(leftovers)" ] || fail "a temporary file was left: $(leftovers)"
echo "old scene" >"$scratch/behind.scene.json"
ln -s "$scratch/behind.scene.json" "$scratch/to-behind.scene.json"
for row in to-behind:behind to-nothing:nothing; do
    IFS=: read -r link file <<<"$row"
    "$assemble" "$scratch/good.json" "$scratch/$link.scene.json" || fail "$link: a link as the output did not assemble"
    [ -L "$scratch/$link.scene.json" ] || fail "$link: the link was replaced by a file"
    cmp -s "$scratch/a.scene.json" "$scratch/$file.scene.json" || fail "$link: the scene behind the link was not written"
done

# A run stopped in its write (here by a file-size limit) leaves its temporary, named after its process;
# the next run of that output removes it, and keeps one whose writer still runs (this shell).
status=0
(python3 -c 'import os, resource, signal, sys
signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
resource.setrlimit(resource.RLIMIT_FSIZE, (1024, 1024))
os.execv(sys.argv[1], sys.argv[1:])' "$assemble" "$scratch/good.json" "$scratch/limited.scene.json"
 code=$?; exit $code) 2>/dev/null || status=$?
[ "$status" -ne 0 ] || fail "the file-size limit did not stop the run"
left=$(find "$scratch" -maxdepth 1 -name '.limited.scene.json.*')
[ -n "$left" ] || fail "the stopped run left no temporary"
echo partial >"$scratch/.limited.scene.json.$$.AbC123"
"$assemble" "$scratch/good.json" "$scratch/limited.scene.json" || fail "the run after a stopped one failed"
cmp -s "$scratch/a.scene.json" "$scratch/limited.scene.json" || fail "limited.scene.json is not the scene"
[ ! -e "$left" ] || fail "the stopped run's temporary was not removed: $left"
[ -e "$scratch/.limited.scene.json.$$.AbC123" ] || fail "the temporary of a writer that runs was removed"
rm "$scratch/.limited.scene.json.$$.AbC123"

# Numbers the game refuses to place: a position past ±10 000 or a scale whose size is neither 0 nor
# 0.001 to 1000, at the ranges' ends and just past them; nothing is written, the line names the object.
for row in "Position:x:10000:ok" "Position:y:-10000:ok" "Position:x:10000.01:10000.01" \
           "Position:z:3e38:3e+38" "Scale:x:1000:ok" "Scale:y:-1000:ok" "Scale:z:0.001:ok" "Scale:x:0:ok" \
           "Scale:x:1000.1:1000.1" "Scale:y:0.0009:0.0009" "Scale:x:1e30:1e+30"; do
    IFS=: read -r field axis value shown <<<"$row"
    python3 - "$scratch/good.json" "$scratch/range.json" "$field" "$axis" "$value" <<'PY'
import json, sys
source, target, field, axis, value = sys.argv[1:]
stored = json.load(open(source))
food = stored["Prefabs"][1]
food.setdefault(field, {"x": 1, "y": 1, "z": 1})[axis] = float(value)
json.dump(stored, open(target, "w"))
PY
    rm -f "$scratch/range.scene.json"
    status=0
    "$assemble" "$scratch/range.json" "$scratch/range.scene.json" 2>"$scratch/err.txt" || status=$?
    if [ "$shown" = ok ]; then
        [ "$status" -eq 0 ] || fail "$field.$axis $value was refused: $(cat "$scratch/err.txt")"
        continue
    fi
    [ "$status" -eq 1 ] || fail "$field.$axis $value exited $status, not 1"
    grep -q "object 1 'BixFood': its $field holds $shown" "$scratch/err.txt" ||
        fail "$field.$axis $value: no line names the object and its $field: $(cat "$scratch/err.txt")"
    [ ! -e "$scratch/range.scene.json" ] || fail "$field.$axis $value wrote a scene"
done

# A stored entity that cannot be read refuses the map.
sed 's/"Json":""}]}]}/"Json":""},{"Name":"AddComponentBehaviour","Json":"{\\"SerializedJsonEntity\\":\\"{bad\\"}"}]}]}/' \
    "$scratch/good.json" >"$scratch/entity.json"
grep -q '{bad' "$scratch/entity.json" || fail "the map with a bad stored entity was not made"
status=0
"$assemble" "$scratch/entity.json" "$scratch/d.scene.json" 2>"$scratch/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "an unreadable stored entity exited $status, not 1"
grep -q "Cannot read the stored entity BixFood/AddComponentBehaviour" "$scratch/err.txt" ||
    fail "no line names the stored entity: $(cat "$scratch/err.txt")"
[ ! -e "$scratch/d.scene.json" ] || fail "a map with an unreadable stored entity wrote a scene"

# A bad command line: a missing argument, a content folder that is not there.
status=0
"$assemble" "$scratch/good.json" 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "a missing argument exited $status, not 2"
status=0
"$assemble" "$scratch/good.json" "$scratch/e.scene.json" --content "$scratch/nowhere" 2>"$scratch/err.txt" ||
    status=$?
[ "$status" -eq 2 ] || fail "a content folder that is not there exited $status, not 2"
grep -q "nowhere" "$scratch/err.txt" || fail "the missing content folder is not named: $(cat "$scratch/err.txt")"
[ ! -e "$scratch/e.scene.json" ] || fail "a missing content folder wrote a scene"

# Far past the game's bounds: refused with the game's words, never aborted for memory (3 GB here).
python3 - "$scratch/foods.json" <<'PY'
import json, sys
food = {"Prefab": {"Name": "BixFood"}, "Position": {"x": 6, "y": 0.5, "z": 0},
        "Components": [{"Name": "AddHealComponent", "Json": "{\"Heal\":5}"}]}
level = {"Prefab": {"Name": "Level"}, "Components": [{"Name": "Map", "Json": "{\"MapIndex\":7}"}]}
crate = {"Prefab": {"Name": "Crate"}, "Components": [{"Name": "Body2D", "Json": ""}]}
json.dump({"Prefabs": [level] + [crate] * 300 + [food] * 99699}, open(sys.argv[1], "w"))
PY
# The memory limit holds where the tool starts under it at all (a sanitized build maps far more).
limit="ulimit -v 3000000"
status=$({ (eval "$limit" && "$assemble") >/dev/null 2>&1; echo $?; } 2>/dev/null)
[ "$status" -eq 2 ] || limit=true
status=0
(eval "$limit" && "$assemble" "$scratch/foods.json" "$scratch/f.scene.json") 2>"$scratch/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "a map far past the bounds exited $status, not 1"
grep -q "object 257 'Crate': the scene would make more than 256 objects with a physics body" "$scratch/err.txt" ||
    fail "no line names the body past the bound: $(head -c 2000 "$scratch/err.txt")"
[ ! -e "$scratch/f.scene.json" ] || fail "a map past the bounds wrote a scene"

# The game's bounds of one scene load on enemies and on the depth of an object tree, at the bound and
# one past it: a thousand rabbits and a template 1000 levels deep assemble, one more of either is refused.
mkdir -p "$scratch/content/Resources"
python3 - "$scratch" <<'PY'
import json, sys
scratch = sys.argv[1]
level = {"Prefab": {"Name": "Level"}, "Components": [{"Name": "Map", "Json": "{\"MapIndex\":7}"}]}
rabbit = {"Prefab": {"Name": "Watcher"}, "Components": [{"Name": "RabbitViewBehaviour", "Json": ""}]}
for count in (1000, 1001):
    json.dump({"Prefabs": [level] + [rabbit] * count}, open(f"{scratch}/enemies{count}.json", "w"))
    objects = [{"id": 1, "name": "Top"}] + [{"id": i, "name": "Below", "parent": i - 1} for i in range(2, count + 1)]
    json.dump({"kind": "template", "version": 1, "objects": objects},
              open(f"{scratch}/content/Resources/Deep{count}.tpl.json", "w"))
    deep = {"Prefab": {"Name": "Deep", "Path": f"Deep{count}"}}
    json.dump({"Prefabs": [level, deep]}, open(f"{scratch}/deep{count}.json", "w"))
PY
for row in "enemies1000:0:" "enemies1001:1:the assembled scene: the scene would make more than 1000 enemies and bosses" \
           "deep1000:0:" "deep1001:1:more than 1000 levels deep"; do
    IFS=: read -r map expected line <<<"$row"
    rm -f "$scratch/bound.scene.json"
    status=0
    "$assemble" "$scratch/$map.json" "$scratch/bound.scene.json" --content "$scratch/content" 2>"$scratch/err.txt" ||
        status=$?
    [ "$status" -eq "$expected" ] || fail "$map exited $status, not $expected: $(head -c 2000 "$scratch/err.txt")"
    if [ "$expected" -eq 0 ]; then
        [ -s "$scratch/bound.scene.json" ] || fail "$map wrote no scene"
    else
        grep -q "$line" "$scratch/err.txt" || fail "$map: no line says '$line': $(head -c 2000 "$scratch/err.txt")"
        [ ! -e "$scratch/bound.scene.json" ] || fail "$map wrote a scene"
    fi
done
echo "assemble command: ok"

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

# A bad command line.
status=0
"$assemble" "$scratch/good.json" 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "a missing argument exited $status, not 2"
echo "assemble command: ok"

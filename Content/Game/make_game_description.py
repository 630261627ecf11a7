#!/usr/bin/env python3
"""Writes the game's whole description: Game.json (the title level in mainData, the script assets, prefabs and
shared assets) with one copy of MatchLevel.json's level per entry of its "levels", each entry's "changes"
merged into the fields of the objects they name. The four match levels share one layout and differ in the
changes only.

usage: make_game_description.py GAME.json MATCHLEVEL.json DEVLEVEL.json... OUTPUT.json

Each DEVLEVEL.json holds a development level, a file of its own; they follow the match levels in the order
given.

Paths of "textFile", "jsonFile" and "imageFile" values are taken relative to the folder of the file that holds
them and rewritten relative to the output's folder ("build:" paths stay as they are).
"""
import copy
import json
import os
import sys

FILE_KEYS = ("textFile", "jsonFile", "imageFile")


def rebase(value, source_folder, output_folder):
    if isinstance(value, dict):
        if len(value) == 1:
            key, path = next(iter(value.items()))
            if key in FILE_KEYS and isinstance(path, str) and not path.startswith("build:"):
                return {key: os.path.relpath(os.path.join(source_folder, path), output_folder)}
        return {key: rebase(item, source_folder, output_folder) for key, item in value.items()}
    if isinstance(value, list):
        return [rebase(item, source_folder, output_folder) for item in value]
    return value


def level_objects(objects, changes):
    known = {item.get("id") for item in objects}
    unknown = sorted(set(changes) - known)
    if unknown:
        sys.exit("make_game_description.py: changes name no object of the level: " + ", ".join(unknown))
    levelled = copy.deepcopy(objects)
    for item in levelled:
        item.setdefault("fields", {}).update(changes.get(item.get("id"), {}))
    return levelled


def main():
    if len(sys.argv) < 5:
        sys.exit("usage: make_game_description.py GAME.json MATCHLEVEL.json DEVLEVEL.json... OUTPUT.json")
    game_path, level_path, *dev_paths, output_path = (os.path.abspath(path) for path in sys.argv[1:])
    output_folder = os.path.dirname(output_path)
    with open(game_path) as source:
        game = rebase(json.load(source), os.path.dirname(game_path), output_folder)
    with open(level_path) as source:
        match = rebase(json.load(source), os.path.dirname(level_path), output_folder)
    levels = [{"name": entry["file"], "objects": level_objects(match["objects"], entry["changes"])}
              for entry in match["levels"]]
    for dev_path in dev_paths:
        with open(dev_path) as source:
            dev = rebase(json.load(source), os.path.dirname(dev_path), output_folder)
        levels.append({"name": dev["file"], "objects": dev["objects"]})
    game["files"][1:1] = levels
    os.makedirs(output_folder, exist_ok=True)
    with open(output_path, "w") as out:
        json.dump(game, out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()

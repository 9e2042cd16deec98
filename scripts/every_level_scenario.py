#!/usr/bin/env python3
"""Writes tests/scenarios/house/every_level_no_ads.qfs and its .levels copy
from data/LevelData.txt: every built-in level played to its win along its
hint, one after another, with ad networks that never load. Run it after the
pack changes:  scripts/every_level_scenario.py
"""
import pathlib

root = pathlib.Path(__file__).resolve().parent.parent
levels = (root / "data/LevelData.txt").read_text().split("\n")
keys = {"L": "Left", "R": "Right", "U": "Up", "D": "Down"}

out = [
    "# Nothing in the game waits on a network: with ad networks that never load,",
    "# every built-in level is played through to its win, one after another,",
    "# with the moves of its hint (each hint is a shortest solution). The levels",
    "# are a copy of the shipped pack, so the script does not change with it.",
    "# Each move waits long enough for the longest slide of an 8 x 8 board.",
    "# Written by scripts/every_level_scenario.py.",
    "pref set Version int 181",
    "pref set Sound int 1",
    "pref set Level int 1",
    "pref set TempLevel int 1",
    "pref set Heart int 5",
    "pref set Diamond int 0",
    "pref set Score int 0",
    "launch",
    "click Levels.startGameBtn",
    "frames 1",
    "",
]
for number, record in enumerate(levels, start=1):
    hint = record.split("#", 1)[0]
    out.append(f"# level {number}: {hint}")
    out.append(f'expect ui GameManager.levelTxt text == "{number:02d}"')
    for letter in hint:
        out += [f"key {keys[letter]}", "wait 2.1"]
    out += [
        "wait 3.5",
        f"expect prefs Level == {number + 1}",
        "expect ui GameManager.infoPanel/0 visible == true",
        "click GameManager.infoPanel/0/4",
        "frames 1",
    ]
count = len(levels)
out += [
    "",
    "# Every level won once: a diamond and 10000 points each, no heart lost.",
    f"expect prefs Diamond == {count}",
    f"expect prefs Score == {count * 10000}",
    "expect prefs Heart == 5",
    "wait 2.5",
    "expect ui GameManager.infoPanel/6 visible == true",
    "expect ui AdsAndShopBtnManager.heartAdBtn interactable == false",
]
scenario = root / "tests/scenarios/house/every_level_no_ads"
scenario.with_suffix(".qfs").write_text("\n".join(out) + "\n")
scenario.with_suffix(".levels").write_text("\n".join(levels))

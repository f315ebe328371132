#!/usr/bin/env python3
"""Writes the recorded games that bench/compare replays into bench/games/ (or the folder named).

The games are random battles from fixed seeds, so running this again writes the same files. Night
and the level are chosen through the game's own menus, as a player would, so that every revision
since the first recorded game replays them alike (older builds have no settings file).
"""
import os
import random
import sys

GAMES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "games")

# Kit coordinates of the clicks: the menu bar's items, and the entries of their panels.
PLAY_GAME = (0, -110)
SCENERY, NIGHT, LIT_WINDOWS, RESUME = (98, 238), (98, 187), (98, 99), (98, 77)
LEVELS, LEVEL_15 = (0, 238), (0, 165)


def clicks(*points):
    out = []
    for x, y in points:
        out += ["VEXLO_MOUSE(%d, %d);" % (x, y), "VEXLO_PERIODIC(2);"]
    return out


def battle(seed, lines=None, events=None, top=330):
    """Ticks, truck keys and clicks into the sky, for a number of lines or of events."""
    r = random.Random(seed)
    out, counted = [], 0
    while (lines is not None and len(out) < lines) or (events is not None and counted < events):
        c = r.random()
        if c < 0.35:
            n = r.randint(1, 15)
            out.append("VEXLO_PERIODIC(%d);" % n)
            counted += n
        elif c < 0.6:
            out.append("VEXLO_KBD(%d);" % r.randint(49, 52))
            counted += 1
        else:
            out.append("VEXLO_MOUSE(%d, %d);" % (r.randint(-300, 300), r.randint(-20, top)))
            counted += 1
    return out


def menus():
    out = []
    for x in range(-300, 301, 25):
        for y in range(-250, -200, 6):
            out += ["VEXLO_MOUSE(%d, %d);" % (x, y), "VEXLO_PERIODIC(2);"]
            out += ["VEXLO_MOUSE(%d, %d);" % (x, y + 30), "VEXLO_PERIODIC(2);"]
    return out


INTRO = ["VEXLO_PERIODIC(98);"]
NIGHT_LIT = clicks(SCENERY, NIGHT, LIT_WINDOWS, RESUME)

# name: (the calendar time that seeds the game, its events)
GAME_LIST = {
    "day": (777, INTRO + clicks(PLAY_GAME) + battle(1, lines=700)),
    "night": (888, INTRO + clicks(PLAY_GAME) + NIGHT_LIT + battle(2, lines=900)),
    # Clicks stay below the menu bar, so that the whole game is played at night at level 15.
    "long": (1515, INTRO + clicks(PLAY_GAME) + NIGHT_LIT + clicks(LEVELS, LEVEL_15) +
             battle(15, events=12000, top=220)),
    "menus": (999, menus()),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else GAMES  # another folder: to compare with these
    os.makedirs(out, exist_ok=True)
    for name, (time, lines) in GAME_LIST.items():
        with open(os.path.join(out, name + ".scr"), "w") as f:
            f.write("\n".join(lines) + "\n")
        with open(os.path.join(out, name + ".time"), "w") as f:
            f.write("%d\n" % time)


if __name__ == "__main__":
    main()

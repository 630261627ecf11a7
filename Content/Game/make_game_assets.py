#!/usr/bin/env python3
"""Draws the game's pictures into the folder given as the only argument, as RGBA PNG files that the game's
description takes as "build:Game/NAME.png": the title, custom-match, in-game menu and help screens, the
buttons' highlights, the aiming gauge, the heads-up frame, the round panel and the notices.

Texts are drawn with a 5 x 7 pixel font of this file, scaled up; the build runs this script before the game's
data folder is built.
"""
import os
import sys

# The PNG writer is the built-in skin's; the build leaves no compiled copy in the source folder.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "BuiltinResources"))
from make_game_skin import png  # noqa: E402

# 5 x 7 glyphs, one string of five columns per row, '#' set.
GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    ",": [".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."],
    ":": [".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."],
    "!": ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    "+": [".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."],
    "?": [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
    "/": ["....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."],
    "'": ["..#..", "..#..", ".#...", ".....", ".....", ".....", "....."],
    "<": ["...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."],
    ">": [".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."],
}

DARK_BLUE = (16, 28, 72, 255)
DEEP_BLUE = (8, 14, 40, 255)
ICE = (190, 220, 245, 255)
INK = (20, 30, 70, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)
RED = (215, 40, 35, 255)
BLUE = (40, 90, 220, 255)
YELLOW = (250, 210, 60, 255)


class Picture:
    def __init__(self, width, height, colour=CLEAR):
        self.width = width
        self.height = height
        self.pixels = [list(colour) for _ in range(width * height)]

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.pixels[y * self.width + x] = list(colour)

    def blend(self, x0, y0, x1, y1, colour):
        # The colour laid over what is there (source over).
        a = colour[3] / 255
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                under = self.pixels[y * self.width + x]
                alpha = a + under[3] / 255 * (1 - a)
                rgb = [round((c * a + u * under[3] / 255 * (1 - a)) / alpha) if alpha else 0
                       for c, u in zip(colour[:3], under[:3])]
                self.pixels[y * self.width + x] = rgb + [round(alpha * 255)]

    def frame(self, x0, y0, x1, y1, thickness, colour):
        self.fill(x0, y0, x1, y0 + thickness, colour)
        self.fill(x0, y1 - thickness, x1, y1, colour)
        self.fill(x0, y0, x0 + thickness, y1, colour)
        self.fill(x1 - thickness, y0, x1, y1, colour)

    def disc(self, cx, cy, radius, colour):
        for y in range(int(cy - radius), int(cy + radius) + 1):
            for x in range(int(cx - radius), int(cx + radius) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius and 0 <= x < self.width and 0 <= y < self.height:
                    self.pixels[y * self.width + x] = list(colour)

    def text(self, x, y, words, scale, colour, advance=None):
        for character in words.upper():
            rows = GLYPHS[character]
            for row, bits in enumerate(rows):
                for column, bit in enumerate(bits):
                    if bit == "#":
                        self.fill(x + column * scale, y + row * scale, x + (column + 1) * scale,
                                  y + (row + 1) * scale, colour)
            x += advance or 6 * scale

    def centred_text(self, x0, x1, y, words, scale, colour):
        width = len(words) * 6 * scale - scale
        self.text(x0 + (x1 - x0 - width) // 2, y, words, scale, colour)

    def gradient(self, top, bottom):
        for y in range(self.height):
            t = y / max(1, self.height - 1)
            colour = [round(a + (b - a) * t) for a, b in zip(top, bottom)]
            self.fill(0, y, self.width, y + 1, colour)

    def write(self, path):
        png(path, self.width, self.height, self.pixels)


def button(picture, top, label):
    # The title's buttons: 253 x 58 pixels from x 37, matching the menu's touch areas.
    picture.fill(37, top + 3, 290, top + 55, ICE)
    picture.frame(37, top + 3, 290, top + 55, 2, WHITE)
    picture.centred_text(37, 290, top + 19, label, 3, INK)


def title_background():
    picture = Picture(320, 480)
    picture.gradient(DEEP_BLUE, (40, 70, 130, 255))
    picture.centred_text(0, 320, 60, "STONES", 7, WHITE)
    picture.centred_text(0, 320, 130, "SLIDE THEM HOME", 2, ICE)
    button(picture, 197, "QUICK MATCH")
    button(picture, 255, "CUSTOM MATCH")
    button(picture, 313, "HELP")
    picture.fill(0, 400, 320, 480, DEEP_BLUE)
    return picture


# Pictures of one colour, drawn stretched over their areas: 8 x 8 pixels look the same at any size and,
# being a power of two on each side, load without being resampled.
def highlight():
    return Picture(8, 8, (255, 255, 160, 110))


def remote_icon(on):
    # The switch of the title's tip line: "TIPS" over its state.
    picture = Picture(27, 20, CLEAR)
    picture.fill(0, 0, 27, 20, (60, 160, 60, 255) if on else (120, 120, 120, 255))
    picture.centred_text(0, 27, 2, "TIPS", 1, WHITE)
    picture.centred_text(0, 27, 11, "ON" if on else "OFF", 1, WHITE)
    return picture


# The custom-match menus' two layouts: the GUI y of the option rows' frames (4 pixels above the numbers the
# menu draws) and the GUI rows of the picture strips.
CUSTOM_LAYOUTS = {
    "first": {"rows_top": 340, "strips": [(60, 340)]},
    "second": {"rows_top": 280, "strips": [(60, 219), (220, 279)]},
}
# Left and right ends of the four settings slots' buttons; the last is the quick match's slot.
SLOT_TABS = [(62, 135), (135, 181), (181, 229), (229, 292)]


def slot_tabs(picture):
    for number, (left, right) in enumerate(SLOT_TABS):
        picture.frame(left, 4, right, 56, 2, ICE)
        picture.centred_text(left, right, 9, "SLOT", 1, ICE)
        picture.centred_text(left, right, 19, str(number + 1), 3, WHITE)
    picture.centred_text(*SLOT_TABS[-1], 45, "QUICK", 1, YELLOW)


def end_button(picture, left, right, top, word, value):
    # A button that sets its option to one end: what it does, above the value it sets.
    picture.fill(left + 2, top + 2, right - 2, top + 58, (50, 80, 140, 255))
    picture.centred_text(left, right, top + 12, word, 1, ICE)
    picture.centred_text(left, right, top + 28, value, 2, WHITE)


def option_rows(picture, top):
    # Rounds left, rocks a round right: a frame each with its minimum and maximum buttons at the ends
    # (the menu's touch areas) around the slider, whose number the menu draws from x 75 and x 222.
    for left, right in ((0, 147), (163, 320)):
        picture.frame(left, top, right, top + 60, 2, ICE)
    end_button(picture, 0, 31, top, "MIN", "1")
    end_button(picture, 126, 147, top, "MAX", "8")
    end_button(picture, 163, 191, top, "MIN", "2")
    end_button(picture, 289, 320, top, "MAX", "16")
    picture.text(36, top + 10, "ROUNDS", 1, ICE)
    picture.text(248, top + 10, "ROCKS", 1, ICE)


def custom_background(layout):
    # Back arrow and the four settings slots along the top, the picture strips, the option rows and the
    # start button along the bottom: the custom-match menu's areas in that layout.
    picture = Picture(320, 480)
    picture.gradient(DEEP_BLUE, (30, 50, 100, 255))
    picture.text(10, 16, "<", 4, WHITE)
    slot_tabs(picture)
    rows_top = CUSTOM_LAYOUTS[layout]["rows_top"]
    option_rows(picture, rows_top)
    if rows_top + 60 < 400:
        picture.centred_text(0, 320, rows_top + 90, "SWIPE A PICTURE SIDEWAYS TO CHANGE IT", 1, ICE)
    picture.fill(37, 413, 290, 469, ICE)
    picture.centred_text(37, 290, 431, "PLAY", 3, INK)
    return picture


def shade(colour, factor=1.0):
    return tuple(min(255, round(c * 255 * factor)) for c in colour) + (255,)


# How each match level looks (MatchLevel.json's levels): sky, ice, boards, the target's outer, middle and
# inner rings, and the length of the ice.
LEVEL_LOOKS = {
    1: {"sky": (0.1, 0.14, 0.25), "ice": (0.5, 0.56, 0.62), "board": (0.35, 0.25, 0.2),
        "rings": ((0.15, 0.3, 0.85), (1, 1, 1), (0.85, 0.15, 0.12)), "length": 40},
    2: {"sky": (0.22, 0.12, 0.26), "ice": (0.5, 0.58, 0.52), "board": (0.18, 0.13, 0.12),
        "rings": ((0.15, 0.3, 0.85), (1, 1, 1), (0.85, 0.15, 0.12)), "length": 44},
    3: {"sky": (0.08, 0.2, 0.14), "ice": (0.6, 0.56, 0.5), "board": (0.35, 0.25, 0.2),
        "rings": ((0.15, 0.6, 0.25), (1, 1, 1), (0.95, 0.8, 0.15)), "length": 37},
    4: {"sky": (0.02, 0.03, 0.08), "ice": (0.56, 0.52, 0.62), "board": (0.62, 0.55, 0.45),
        "rings": ((0.5, 0.2, 0.7), (1, 1, 1), (0.95, 0.55, 0.1)), "length": 40},
}


def ellipse(picture, cx, cy, rx, ry, colour):
    for y in range(int(cy - ry), int(cy + ry) + 1):
        for x in range(int(cx - rx), int(cx + rx) + 1):
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1 and 0 <= x < picture.width and 0 <= y < picture.height:
                picture.pixels[y * picture.width + x] = list(colour)


def level_view(picture, x0, y0, x1, y1, number):
    # The level seen from behind the throw: its sky, the ice narrowing to the back board between the side
    # boards, and the target's rings near the far end, smaller on a longer sheet.
    look = LEVEL_LOOKS[number]
    width, height = x1 - x0, y1 - y0
    horizon = y0 + round(height * 0.3)
    picture.fill(x0, y0, x1, y1, shade(look["sky"]))
    middle = (x0 + x1) / 2

    def half_width(y):
        return width * (0.09 + 0.36 * (y - horizon) / max(1, y1 - horizon))

    ice, board = shade(look["ice"], 1.4), shade(look["board"], 1.2)
    for y in range(horizon, y1):
        half = half_width(y)
        edge = max(1, round(half * 0.08))
        picture.fill(round(middle - half) - edge, y, round(middle + half) + edge, y + 1, board)
        picture.fill(round(middle - half), y, round(middle + half), y + 1, ice)
    picture.fill(round(middle - half_width(horizon)) - 2, horizon - 3, round(middle + half_width(horizon)) + 2,
                 horizon, board)
    ring_y = horizon + (y1 - horizon) * 0.22
    radius = half_width(ring_y) * 0.85 * 40 / look["length"]
    for ring, scale in zip(look["rings"], (1, 2 / 3, 1 / 3)):
        ellipse(picture, middle, ring_y, radius * scale, radius * scale * 0.35, shade(ring))


def caption(picture, top, words, scale):
    picture.blend(0, top, picture.width, picture.height, (0, 0, 0, 150))
    picture.centred_text(0, picture.width, top + (picture.height - top - 7 * scale) // 2, words, scale, WHITE)


# A level's picture, as big as the strip that shows it: 320 x 280 in the first layout, 320 x 159 in the
# second.
def level_image(number, height):
    picture = Picture(320, height)
    level_view(picture, 0, 0, 320, height, number)
    scale = 3 if height > 200 else 2
    caption(picture, height - 12 * scale, "LEVEL " + str(number), scale)
    return picture


def random_level_image():
    # The three levels the draw picks from, side by side.
    picture = Picture(320, 280, (70, 90, 130, 255))
    picture.centred_text(0, 320, 22, "RANDOM", 3, WHITE)
    for index in range(3):
        left = 8 + index * 104
        level_view(picture, left, 60, left + 96, 196, index + 1)
        picture.frame(left, 60, left + 96, 196, 2, WHITE)
        picture.centred_text(left, left + 96, 206, str(index + 1), 3, WHITE)
    picture.centred_text(0, 320, 244, "LEVEL 1, 2 OR 3", 2, YELLOW)
    return picture


# The second layout's lower strip: a tag stored with the slot, which no match reads.
TAG_SHADES = [(40, 120, 120, 255), (150, 90, 30, 255), (100, 50, 130, 255)]


def tag_image(number):
    picture = Picture(320, 59, TAG_SHADES[number - 1])
    picture.frame(0, 0, 320, 59, 2, ICE)
    picture.text(16, 19, "TAG " + str(number), 3, WHITE)
    picture.text(150, 20, "KEPT WITH THE SLOT,", 1, ICE)
    picture.text(150, 32, "NOT USED BY THE MATCH", 1, ICE)
    return picture


def gauge():
    picture = Picture(64, 256, CLEAR)
    for y in range(256):
        t = y / 255
        picture.fill(40, y, 60, y + 1, (round(230 * (1 - t) + 40 * t), round(60 + 150 * t), 40, 200))
    picture.frame(38, 0, 62, 256, 2, WHITE)
    return picture


def gauge_mark():
    return Picture(64, 8, YELLOW)


# Where a throw gesture must begin: x 158 to 243, 327 to 422 pixels from the top (the throw control's box).
THROW_BOX = (158, 327, 243, 422)


def throw_area(picture, box=THROW_BOX):
    # A yellow frame over a faint fill, an arrow pointing up and the words of the gesture.
    x0, y0, x1, y1 = box
    picture.blend(x0, y0, x1, y1, (250, 210, 60, 50))
    picture.frame(x0, y0, x1, y1, 2, YELLOW)
    middle = (x0 + x1) // 2
    for row in range(12):
        picture.fill(middle - row, y0 + 10 + row, middle + row + 1, y0 + 11 + row, YELLOW)
    picture.fill(middle - 3, y0 + 22, middle + 4, y0 + 48, YELLOW)
    picture.centred_text(x0, x1, y0 + 58, "DRAG", 2, YELLOW)
    picture.centred_text(x0, x1, y0 + 76, "UP", 2, YELLOW)


def throw_area_picture():
    # Drawn over the throw box by the aiming marker, while the marker waits for a throw.
    x0, y0, x1, y1 = THROW_BOX
    picture = Picture(x1 - x0, y1 - y0, CLEAR)
    throw_area(picture, (0, 0, x1 - x0, y1 - y0))
    return picture


def hud_frame():
    # The top bar with the pause button, and the bottom band: the labels of the score line (left, from x 3)
    # and of the throws' line (right, ending 5 pixels from the edge) above the lines.
    picture = Picture(320, 480, CLEAR)
    picture.fill(0, 0, 320, 24, (0, 0, 0, 140))
    picture.text(6, 6, "II", 2, WHITE)
    picture.fill(0, 438, 320, 480, (0, 0, 0, 160))
    picture.text(4, 442, "SCORE", 2, ICE)
    # The sides' names in the colours that the score line gives their rounds (the match's side colours).
    for x, side, colour in ((72, "RED", (230, 38, 26, 255)), (100, "BLUE", (51, 102, 255, 255))):
        picture.text(x, 446, side, 1, colour)
    picture.text(315 - len("THROWS") * 12 + 2, 442, "THROWS", 2, ICE)
    return picture


def pause_down():
    picture = Picture(31, 24, (255, 255, 160, 160))
    picture.text(6, 6, "II", 2, INK)
    return picture


def round_panel():
    # Open where the round-result screen draws the winner's band and the two side boxes beneath it. The
    # panel is drawn from x 76, so its right 5 pixels lie past the screen's edge: they stay clear, and the
    # frame closes 5 pixels in.
    picture = Picture(249, 149, CLEAR)
    picture.fill(0, 0, 244, 149, (10, 20, 50, 220))
    picture.frame(0, 0, 244, 149, 3, WHITE)
    for x0, y0, x1, y1 in ((27, 54, 222, 80), (85, 94, 119, 120), (132, 94, 166, 120)):
        picture.fill(x0, y0, x1, y1, CLEAR)
    return picture


def match_result_overlay():
    # Over the winner's colour: a title above the winner line (y 65 to 95) and the continue band along the
    # bottom (from y 429), where the match-result panel takes the lifted finger.
    # The winner line's grey text is drawn on a dark band across the winner's colour.
    picture = Picture(320, 480, (0, 0, 0, 70))
    picture.centred_text(0, 320, 20, "MATCH OVER", 4, WHITE)
    picture.fill(0, 58, 320, 102, (0, 0, 0, 215))
    picture.fill(0, 58, 320, 60, WHITE)
    picture.fill(0, 100, 320, 102, WHITE)
    picture.fill(0, 429, 320, 480, ICE)
    picture.centred_text(0, 320, 444, "CONTINUE", 3, INK)
    return picture


def band_down():
    return Picture(8, 8, (255, 255, 160, 140))


def foul_notice():
    picture = Picture(256, 128, (120, 10, 10, 220))
    picture.frame(0, 0, 256, 128, 3, WHITE)
    picture.centred_text(0, 256, 30, "FOUL!", 4, WHITE)
    picture.centred_text(0, 256, 80, "TAP TO GO ON", 2, ICE)
    return picture


def ingame_background():
    # Resume and help from y 117, leave from y 313: the in-game menu's touch areas.
    picture = Picture(320, 480)
    picture.gradient((0, 0, 0, 200), (10, 20, 60, 230))
    # The match goes on behind the menu: it is a menu, not a pause.
    picture.centred_text(0, 320, 50, "MENU", 4, WHITE)
    for top, label in ((117, "RESUME"), (175, "HELP"), (313, "LEAVE")):
        button(picture, top - 3, label)
    return picture


def help_background():
    # The close band along the bottom (from y 429) under the pages.
    picture = Picture(320, 480, (10, 20, 50, 255))
    picture.fill(0, 429, 320, 480, ICE)
    picture.centred_text(0, 320, 444, "CLOSE", 3, INK)
    return picture


HELP_PAGE_COUNT = 3
PAGE_INK = (230, 240, 250, 255)
SHADE = (110, 125, 140, 255)
ORANGE = (255, 150, 30, 255)


def help_page(number, title, lines):
    # The words lie in the band where a finger swipes the pages (y 61 to 220), with the swipe's hint at its
    # foot; the page's picture goes below, and the dots of the pages, this one filled, at the bottom.
    picture = Picture(320, 429, PAGE_INK)
    picture.centred_text(0, 320, 16, title, 3, INK)
    picture.fill(0, 61, 320, 221, (215, 228, 242, 255))
    for row, line in enumerate(lines):
        picture.text(14, 68 + row * 22, line, 2, INK)
    picture.centred_text(0, 320, 198, "< SWIPE HERE >", 2, BLUE)
    picture.fill(60, 228, 260, 392, SHADE)
    for page in range(HELP_PAGE_COUNT):
        cx = 160 + (page - 1) * 30
        picture.disc(cx, 408, 8, INK)
        if page != number - 1:
            picture.disc(cx, 408, 5, PAGE_INK)
    return picture


def rock(picture, cx, cy, radius, colour):
    picture.disc(cx, cy, radius, (40, 40, 50, 255))
    picture.disc(cx, cy, radius - 3, colour)


def throw_help_page():
    # The throw area as the match draws it, under the rock, on a patch of the ice's shade.
    picture = help_page(1, "THROW", ["START IN THE YELLOW BOX", "UNDER THE ROCK, DRAG UP",
                                     "AND LIFT ABOVE THE", "MIDDLE. HIGHER: FASTER."])
    rock(picture, 160, 254, 20, RED)
    throw_area(picture, (118, 290, 203, 385))
    return picture


def spin_help_page():
    # A drag in the box aims sideways; a second finger low on the screen, right or left of the box's
    # middle, turns the dial that curls the rock, shown by an arrow beside it.
    picture = help_page(2, "AIM AND SPIN", ["DRAG SIDEWAYS TO AIM.", "A SECOND FINGER LOW ON",
                                            "THE SCREEN TURNS THE", "SPIN DIAL, AS DOES A",
                                            "DRAG BEGUN OFF THE BOX."])
    rock(picture, 130, 254, 20, RED)
    for step in range(14):
        picture.fill(158 + step * 4, 262 - step * 2, 164 + step * 4, 268 - step * 2, ORANGE)
    picture.frame(88, 290, 173, 385, 2, YELLOW)
    picture.text(94, 334, "<", 2, YELLOW)
    picture.text(158, 334, ">", 2, YELLOW)
    picture.disc(130, 340, 10, WHITE)
    picture.centred_text(88, 173, 360, "1ST", 2, WHITE)
    picture.disc(228, 340, 10, WHITE)
    picture.centred_text(193, 263, 360, "2ND", 2, WHITE)
    return picture


def score_help_page():
    # The target with the rocks of a round: red's two nearest lie nearer than blue's best, two points to red.
    picture = help_page(3, "SCORE", ["ROCKS NEAREST THE", "TARGET SCORE: ONE",
                                     "POINT EACH ONE NEARER", "THAN THE OTHER SIDE'S", "BEST. MOST POINTS WINS."])
    # The rings as the match levels paint them: blue outside, white, red in the middle.
    for radius, colour in ((72, BLUE), (48, WHITE), (24, RED)):
        picture.disc(160, 310, radius, colour)
    for cx, cy, colour in ((152, 302, RED), (184, 330, RED), (122, 290, BLUE), (232, 250, BLUE)):
        rock(picture, cx, cy, 11, colour)
    return picture


PICTURES = {
    "TitleBackground": title_background,
    "ButtonHighlight": highlight,
    "RemoteOn": lambda: remote_icon(True),
    "RemoteOff": lambda: remote_icon(False),
    "RemoteHighlight": highlight,
    "CustomBackground": lambda: custom_background("first"),
    "CustomBackgroundSecond": lambda: custom_background("second"),
    "SlotHighlight": highlight,
    "LevelImageRandom": random_level_image,
    "LevelImage1": lambda: level_image(1, 280),
    "LevelImage2": lambda: level_image(2, 280),
    "LevelImage3": lambda: level_image(3, 280),
    "WideLevelImage2": lambda: level_image(2, 159),
    "WideLevelImage4": lambda: level_image(4, 159),
    "TagImage1": lambda: tag_image(1),
    "TagImage2": lambda: tag_image(2),
    "TagImage3": lambda: tag_image(3),
    "Gauge": gauge,
    "GaugeMark": gauge_mark,
    "ThrowArea": throw_area_picture,
    "HudFrame": hud_frame,
    "PauseDown": pause_down,
    "RoundPanel": round_panel,
    "MatchResultOverlay": match_result_overlay,
    "ContinueDown": band_down,
    "FoulNotice": foul_notice,
    "IngameBackground": ingame_background,
    "HelpBackground": help_background,
    "HelpPage1": throw_help_page,
    "HelpPage2": spin_help_page,
    "HelpPage3": score_help_page,
    "CloseDown": band_down,
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_game_assets.py OUTPUT_FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, draw in PICTURES.items():
        draw().write(os.path.join(folder, name + ".png"))


if __name__ == "__main__":
    main()

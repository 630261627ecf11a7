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


def custom_background():
    # Back arrow and the four settings slots along the top, the level pictures from y 60 to 340, the two
    # option sliders (rounds left, rocks right, minus and plus at their ends) from 340 to 400, and the start
    # button along the bottom: the custom-match menu's areas.
    picture = Picture(320, 480)
    picture.gradient(DEEP_BLUE, (30, 50, 100, 255))
    picture.text(10, 16, "<", 4, WHITE)
    for number, (left, right) in enumerate([(62, 135), (135, 181), (181, 229), (229, 292)]):
        picture.frame(left, 4, right, 56, 2, ICE)
        picture.centred_text(left, right, 20, str(number + 1), 3, WHITE)
    for left, right in ((0, 147), (163, 320)):
        picture.frame(left, 340, right, 400, 2, ICE)
    for x, mark in ((8, "-"), (131, "+"), (170, "-"), (298, "+")):
        picture.text(x, 364, mark, 2, ICE)
    # The steppers' names beside the numbers the menu draws from x 75 and x 222: "ROUNDS 2", "12 ROCKS".
    picture.text(4, 347, "ROUNDS", 2, ICE, advance=11)
    picture.text(252, 347, "ROCKS", 2, ICE, advance=11)
    picture.fill(37, 413, 290, 469, ICE)
    picture.centred_text(37, 290, 431, "PLAY", 3, INK)
    return picture


LEVEL_SHADES = [(120, 180, 230, 255), (150, 200, 170, 255), (210, 190, 150, 255)]


def target(picture, cx, cy, radius):
    picture.disc(cx, cy, radius, RED)
    picture.disc(cx, cy, radius * 2 / 3, WHITE)
    picture.disc(cx, cy, radius / 3, BLUE)


# Drawn stretched over 320 x 280 pixels of the custom-match menu.
def level_image(number):
    picture = Picture(128, 128, LEVEL_SHADES[number - 1])
    target(picture, 96, 64, 30)
    picture.text(10, 54, "L" + str(number), 3, INK)
    return picture


def random_level_image():
    # The three levels side by side under a question mark: the match picks one of them.
    picture = Picture(128, 128, (70, 90, 130, 255))
    picture.centred_text(0, 128, 8, "RANDOM", 2, WHITE)
    for index, shade in enumerate(LEVEL_SHADES):
        left = 4 + index * 41
        picture.fill(left, 30, left + 38, 80, shade)
        target(picture, left + 19, 47, 11)
        picture.centred_text(left, left + 38, 64, str(index + 1), 2, INK)
    picture.centred_text(0, 128, 90, "?", 4, YELLOW)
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
    "CustomBackground": custom_background,
    "SlotHighlight": highlight,
    "LevelImageRandom": random_level_image,
    "LevelImage1": lambda: level_image(1),
    "LevelImage2": lambda: level_image(2),
    "LevelImage3": lambda: level_image(3),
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

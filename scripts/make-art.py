#!/usr/bin/env python3
"""Draws the icons, cursors and bitmaps of the organiser and the guide viewer.

Writes organiser/resources/art/*.ico, *.cur, toolbar.bmp and about.bmp, and
guide/art/guide.ico. Every picture uses the 16 standard colours; the files
are 4-bit images, the icons and cursors with an AND mask for their
transparent parts. Running the script again gives the same bytes. Standard
library only. Given a folder, it writes every file there instead.

    python3 scripts/make-art.py [output folder]
"""

import os
import struct
import sys

# The 16 standard colours, in palette order, and the letter each picture uses
# for them. "." is transparent (on the toolbar: the button face).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
LETTERS = "KrgonptldRGYBMCW"
FACE = LETTERS.index("l")  # the button face colour of the toolbar


class Canvas:
    """A picture of palette letters; None is transparent."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[None] * width for _ in range(height)]

    def put(self, x, y, letter):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = letter

    def get(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.pixels[y][x]
        return None

    def art(self, x0, y0, rows):
        """Copies letter rows onto the picture; "." leaves a pixel as it is."""
        for dy, row in enumerate(rows):
            for dx, letter in enumerate(row):
                if letter != ".":
                    self.put(x0 + dx, y0 + dy, letter)
        return self

    def rect(self, x0, y0, x1, y1, letter):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, letter)
        return self

    def box(self, x0, y0, x1, y1, fill, edge):
        self.rect(x0, y0, x1, y1, edge)
        return self.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill)

    def line(self, x0, y0, x1, y1, letter):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), letter)
        return self

    def ring(self, cx, cy, inner, outer, letter, keep=lambda x, y: True):
        """Pixels whose centre lies between the two radii round (cx, cy)."""
        for y in range(self.height):
            for x in range(self.width):
                d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
                if inner <= d < outer and keep(x, y):
                    self.put(x, y, letter)
        return self

    def polygon(self, points, letter):
        """Fills the pixels whose centre lies inside the polygon."""
        for y in range(self.height):
            py = y + 0.5
            crossings = []
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay <= py < by) or (by <= py < ay):
                    crossings.append(ax + (py - ay) * (bx - ax) / (by - ay))
            crossings.sort()
            for left, right in zip(crossings[::2], crossings[1::2]):
                for x in range(self.width):
                    if left <= x + 0.5 < right:
                        self.put(x, y, letter)
        return self

    def outline(self, letter):
        """Puts letter on every transparent pixel that touches a drawn one."""
        edge = []
        for y in range(self.height):
            for x in range(self.width):
                if self.pixels[y][x] is None and any(
                    self.get(x + dx, y + dy) is not None
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                ):
                    edge.append((x, y))
        for x, y in edge:
            self.pixels[y][x] = letter
        return self

    def recolour(self, mapping):
        for row in self.pixels:
            for x, letter in enumerate(row):
                row[x] = mapping.get(letter, letter)
        return self

    def paste(self, other, x0=0, y0=0):
        for y in range(other.height):
            for x in range(other.width):
                if other.pixels[y][x] is not None:
                    self.put(x0 + x, y0 + y, other.pixels[y][x])
        return self


def picture(rows):
    canvas = Canvas(len(rows[0]), len(rows))
    assert all(len(row) == canvas.width for row in rows), rows
    return canvas.art(0, 0, rows)


# --- parts shared by several pictures ------------------------------------------

def page(width, height):
    """A sheet with a folded top right corner and lines of text."""
    fold = 3
    edge = width - fold - 1  # the column of the fold's upright edge
    sheet = Canvas(width, height).box(0, 0, width - 1, height - 1, "W", "K")
    for y in range(fold):
        sheet.rect(edge + y + 1, y, width - 1, y, None)
        sheet.put(edge + y, y, "K")
        sheet.rect(edge + 1, y, edge + y - 1, y, "l")
    sheet.rect(edge, 0, edge, fold, "K").rect(edge, fold, width - 1, fold, "K")
    for y in range(fold + 2, height - 2, 2):
        sheet.rect(2, y, width - 3, y, "d")
    sheet.rect(2, 2, edge - 2, 2, "d")
    return sheet


def star():
    """The small sparkle that marks the "new" buttons."""
    return picture([
        "...Y...",
        "...Y...",
        "..YWY..",
        "YYWWWYY",
        "..YWY..",
        "...Y...",
        "...Y...",
    ]).outline("o")


def closed_book(cover, spine, mark):
    return picture([
        "................",
        "...KKKKKKKKKKK..",
        "..KSCCCCCCCCCCK.",
        "..KSCCCCCCCCCCK.",
        "..KSCCMMMMMMCCK.",
        "..KSCCCCCCCCCCK.",
        "..KSCCMMMMMMCCK.",
        "..KSCCCCCCCCCCK.",
        "..KSCCCCCCCCCCK.",
        "..KSCCCCCCCCCCK.",
        "..KSCCCCCCCCCCK.",
        "..KSCCCCCCCCCCK.",
        "..KSKKKKKKKKKKK.",
        "..KSWWWWWWWWWWK.",
        "...KKKKKKKKKKK..",
        "................",
    ]).recolour({"C": cover, "S": spine, "M": mark})


def book():
    return closed_book("B", "n", "Y")


def open_book():
    return picture([
        "................",
        "................",
        ".KKK........KKK.",
        "KWWWKKK..KKKWWWK",
        "KWWWWWWKKWWWWWWK",
        "KWddddWKKWddddWK",
        "KWWWWWWKKWWWWWWK",
        "KWdddWWKKWddddWK",
        "KWWWWWWKKWWWWWWK",
        "KWddddWKKWdddWWK",
        "KWWWWWWKKWWWWWWK",
        "KWWWKKKKKKKKWWWK",
        "KKKKnnnKKnnnKKKK",
        "nBBBBBBnnBBBBBBn",
        ".nnnnnnnnnnnnnn.",
        "................",
    ])


def folder():
    return picture([
        "................",
        "................",
        "..KKKKK.........",
        ".KYWWWYK........",
        "KYWYYYYYKKKKKKK.",
        "KWWWWWWWWWWWWWoK",
        "KWYYYYYYYYYYYYoK",
        "KWYYYYYYYYYYYYoK",
        "KWYYYYYYYYYYYYoK",
        "KWYYYYYYYYYYYYoK",
        "KWYYYYYYYYYYYYoK",
        "KWYYYYYYYYYYYYoK",
        "KWYYYYYYYYYYYYoK",
        "KooooooooooooooK",
        ".KKKKKKKKKKKKKK.",
        "................",
    ])


def open_folder():
    return picture([
        "................",
        "................",
        "..KKKKK.........",
        ".KYWWWYK........",
        "KYWYYYYYKKKKKK..",
        "KWYYYYYYYYYYYoK.",
        "KWYYKKKKKKKKKKKK",
        "KWYKWWWWWWWWWWWK",
        "KWYKWYYYYYYYYYoK",
        "KWKWYYYYYYYYYYK.",
        "KWKWYYYYYYYYYoK.",
        "KKWYYYYYYYYYYK..",
        "KKWYYYYYYYYYoK..",
        "KWYYYYYYYYYYK...",
        "KKKKKKKKKKKKK...",
        "................",
    ])


def magnifier():
    return picture([
        "..KKKK....",
        ".KWWCCK...",
        "KWWCCCCK..",
        "KWCCCCCK..",
        "KCCCCCCK..",
        ".KCCCCKK..",
        "..KKKKoK..",
        "......KoK.",
        ".......KoK",
        "........KK",
    ])


def pencil():
    return picture([
        ".....KK.",
        "....KrrK",
        "...KYKrK",
        "..KYYYK.",
        ".KYYYK..",
        "KlYYK...",
        "KKlK....",
        "KKK.....",
    ])


def note_page():
    """A whole 16 x 16 page of text."""
    return Canvas(16, 16).paste(page(12, 16), 1, 0)


def page_with(extra, x, y):
    return note_page().paste(extra, x, y)


def with_star(base):
    return base.paste(star(), 9, 0)


def right_arrow():
    """A short blue arrow pointing right."""
    return picture([
        "...n..",
        "...Bn.",
        "nnnBBn",
        "BBBBBB",
        "nnnBBn",
        "...Bn.",
        "...n..",
    ])


def two_pages(left_page):
    """A page at the top left, an arrow from it to a page at the bottom right."""
    canvas = Canvas(16, 16)
    canvas.paste(left_page, 0, 0)
    canvas.paste(page(9, 11), 7, 5)
    return canvas.paste(right_arrow(), 0, 9)


def ghost_page(width, height):
    """The outline of a page, dotted: the place a moved page left."""
    sheet = Canvas(width, height)
    for x in range(width):
        for y in range(height):
            if (x in (0, width - 1) or y in (0, height - 1)) and (x + y) % 2 == 0:
                sheet.put(x, y, "d")
    return sheet


# --- toolbar images, in strip order ---------------------------------------------

def save_all():
    disk = picture([
        "KKKKKKKKKKKKK",
        "KnKWWWWWWWKnK",
        "KnKWddddWWKnK",
        "KnKWWWWWWWKnK",
        "KnKWddddWWKnK",
        "KnKKKKKKKKKnK",
        "KnnnnnnnnnnnK",
        "KnnlllllllnnK",
        "KnnlKKllllnnK",
        "KnnlKKllllnnK",
        "KnnlllllllnnK",
        "KKKKKKKKKKKKK",
    ])
    canvas = Canvas(16, 16)
    canvas.rect(3, 0, 15, 11, "K").rect(4, 1, 14, 10, "n").rect(6, 1, 12, 3, "W")
    return canvas.paste(disk, 0, 3)


def search():
    canvas = Canvas(16, 16)
    canvas.polygon([(9, 10.5), (10.5, 9), (15, 13.5), (13.5, 15)], "o").outline("K")
    canvas.ring(6.5, 6.5, 4, 6, "K")
    canvas.ring(6.5, 6.5, 0, 4, "C")
    return canvas.art(3, 3, ["WW", "W"])


def undo():
    arrow = Canvas(16, 16)
    arrow.ring(9.5, 9.5, 2.5, 5.5, "B", keep=lambda x, y: x >= 9)
    arrow.rect(4, 4, 9, 6, "B")
    arrow.polygon([(0.5, 5.5), (5.5, 0.5), (5.5, 10.5)], "B")
    return Canvas(16, 16).paste(arrow.outline("n"), 0, 1)


def cut():
    blades = Canvas(16, 16)
    blades.line(4, 1, 9, 9, "W").line(5, 1, 10, 9, "l")
    blades.line(11, 1, 6, 9, "W").line(12, 1, 7, 9, "l")
    blades.outline("K")
    handles = Canvas(16, 16)
    handles.ring(4.5, 12, 1.4, 3.2, "r").ring(11.5, 12, 1.4, 3.2, "r")
    return blades.paste(handles.outline("K"))


def copy_text():
    canvas = Canvas(16, 16)
    canvas.paste(page(9, 11), 0, 0)
    return canvas.paste(page(9, 11), 6, 5)


def paste():
    canvas = Canvas(16, 16)
    canvas.box(0, 1, 12, 15, "o", "K")
    canvas.box(4, 0, 8, 3, "l", "K").rect(5, 1, 7, 1, "d")
    canvas.rect(2, 4, 10, 13, "o")
    return canvas.paste(page(9, 11), 6, 5)


def date_time():
    canvas = Canvas(16, 16)
    canvas.ring(8, 8, 6.5, 7.5, "K")
    canvas.ring(8, 8, 5.5, 6.5, "n")
    canvas.ring(8, 8, 0, 5.5, "W")
    for x, y in ((7, 2), (8, 2), (7, 13), (8, 13), (2, 7), (2, 8), (13, 7), (13, 8)):
        canvas.put(x, y, "d")
    canvas.rect(7, 4, 8, 8, "K")
    canvas.line(8, 8, 11, 10, "K").line(8, 7, 11, 9, "K")
    canvas.put(7, 7, "R")
    return canvas


def new_book():
    return with_star(book())


def password():
    key = Canvas(16, 16)
    key.ring(4, 8, 1.5, 4, "Y")
    key.rect(7, 7, 14, 8, "Y")
    key.rect(11, 9, 12, 10, "Y").rect(14, 9, 14, 11, "Y")
    key.outline("o")
    key.art(2, 5, ["W", "W"])
    return key


def new_section():
    return with_star(folder())


def new_note():
    return with_star(note_page())


def find_in_note():
    return page_with(magnifier(), 6, 6)


def replace_in_note():
    swap = picture([
        "...X.....",
        "..XX.....",
        ".XXXXXXX.",
        "..XX...X.",
        "...X...X.",
        ".Y...Y...",
        ".Y...YY..",
        ".YYYYYYY.",
        ".....YY..",
        ".....Y...",
    ]).recolour({"X": "B", "Y": "R"})
    canvas = note_page()
    canvas.rect(6, 5, 15, 15, None)
    return canvas.paste(swap.outline("W"), 5, 4)


def delete():
    cross = Canvas(16, 16)
    for i in range(10):
        cross.rect(3 + i, 3 + i, 4 + i, 3 + i, "R")
        cross.rect(3 + i, 12 - i, 4 + i, 12 - i, "R")
    return cross.outline("r")


def move():
    return two_pages(ghost_page(8, 10))


def copy_item():
    return two_pages(page(8, 10))


def www_link():
    canvas = Canvas(16, 16)
    canvas.ring(8, 8, 0, 7, "B")
    canvas.art(0, 0, [
        "................",
        "................",
        "......GGG.......",
        "....GGGGG..G....",
        "...GGGGGG.GGG...",
        "...GGGG....GG...",
        "..GGGGG.........",
        "...GGGG...GGG...",
        "....GGG..GGGGG..",
        ".....G...GGGGG..",
        ".....GG...GGGG..",
        "......G....GG...",
        "...........G....",
        "................",
    ])
    canvas.ring(8, 8, 7, 16, None)
    canvas.outline("n")
    canvas.art(4, 3, ["W", ".W"])
    return canvas


def unused():
    return Canvas(16, 16)


TOOLBAR = [
    save_all, search, undo, cut, copy_text, paste, date_time, new_book, open_book,
    password, new_section, new_note, find_in_note, replace_in_note, delete, move,
    copy_item, www_link, unused,
]


# --- tree icons and the program icon -------------------------------------------

def note():
    return note_page()


def note_open():
    return page_with(pencil(), 8, 8)


def program_large():
    canvas = Canvas(32, 32)
    canvas.box(4, 2, 26, 29, "r", "K")
    canvas.rect(5, 3, 7, 28, "K").rect(5, 3, 6, 28, "r")
    canvas.rect(8, 3, 25, 25, "R")
    canvas.rect(11, 7, 22, 7, "Y").rect(11, 12, 22, 12, "Y").rect(11, 9, 22, 10, "o")
    canvas.rect(8, 26, 25, 26, "K").rect(8, 27, 25, 28, "W").rect(26, 26, 26, 28, "K")
    feather = Canvas(32, 32)
    feather.polygon([(30.5, 0.5), (28, 9), (23, 17), (16, 23), (12, 25), (15, 19), (20, 11),
                     (25, 5)], "W")
    feather.outline("K")
    feather.line(29, 2, 13, 24, "d")
    feather.line(13, 24, 9, 29, "K")
    return canvas.paste(feather)


def program_small():
    canvas = closed_book("R", "r", "Y")
    feather = Canvas(16, 16)
    feather.polygon([(15.5, 0.5), (14, 5), (11, 9), (7.5, 11.5), (9, 8), (12, 4)], "W")
    feather.outline("K")
    feather.line(14, 2, 7, 11, "d")
    feather.line(7, 11, 5, 14, "K")
    return canvas.paste(feather)


def guide_large():
    """An open book with a blue question mark over its pages."""
    canvas = Canvas(32, 32)
    canvas.polygon([(1, 7), (15.5, 9), (15.5, 29), (1, 27)], "W")
    canvas.polygon([(16.5, 9), (31, 7), (31, 27), (16.5, 29)], "W")
    canvas.outline("K")
    canvas.rect(15, 9, 16, 29, "K")
    canvas.polygon([(0, 27), (16, 30), (32, 27), (32, 29), (16, 32), (0, 29)], "n")
    for y in range(13, 26, 3):
        canvas.rect(4, y, 12, y, "d").rect(19, y, 27, y, "d")
    mark = Canvas(32, 32)
    mark.ring(16, 8, 3, 6.5, "B", keep=lambda x, y: y < 9 or x > 16)
    mark.rect(15, 13, 17, 17, "B").rect(15, 20, 17, 22, "B")
    return canvas.paste(mark.outline("W"))


def guide_small():
    canvas = open_book()
    mark = picture([
        ".BBBB.",
        "BB..BB",
        "....BB",
        "...BB.",
        "..BB..",
        "......",
        "..BB..",
    ])
    return canvas.paste(mark.outline("W"), 5, 2)


def about_picture():
    """The About box's picture, 100 x 100 on the box's black: a red book with
    a quill and a green leaf of notes."""
    canvas = Canvas(100, 100).rect(0, 0, 99, 99, "K")
    canvas.polygon([(52, 18), (86, 14), (90, 74), (56, 80)], "W")
    for i in range(7):
        y = 26 + 7 * i
        canvas.line(57, y + 2, 84, y - 2, "G")
    book = Canvas(100, 100)
    book.box(14, 22, 58, 88, "R", "r")
    book.rect(14, 22, 21, 88, "r").rect(16, 24, 19, 86, "n")
    book.rect(27, 34, 52, 35, "Y").rect(27, 40, 52, 41, "Y").rect(27, 46, 44, 47, "o")
    book.rect(22, 82, 57, 85, "W")
    canvas.paste(book.outline("d"))
    quill = Canvas(100, 100)
    quill.polygon([(96, 4), (90, 24), (78, 42), (62, 58), (52, 64), (58, 52), (72, 34),
                   (86, 16)], "W")
    quill.outline("l")
    quill.line(93, 9, 55, 61, "d")
    quill.line(55, 61, 44, 74, "Y").line(56, 62, 45, 75, "o")
    return canvas.paste(quill)


ICONS = {
    "program.ico": [program_large, program_small],
    "book.ico": [book],
    "book-open.ico": [open_book],
    "section.ico": [folder],
    "section-open.ico": [open_folder],
    "note.ico": [note],
    "note-open.ico": [note_open],
}


# --- cursors (32 x 32, with their hot spots) -----------------------------------

def splitter_cursor():
    canvas = Canvas(32, 32)
    canvas.rect(13, 3, 13, 21, "K").rect(17, 3, 17, 21, "K")
    canvas.rect(6, 12, 24, 12, "K")
    canvas.polygon([(4.5, 12.5), (9.5, 7.5), (9.5, 17.5)], "K")
    canvas.polygon([(26.5, 12.5), (21.5, 7.5), (21.5, 17.5)], "K")
    return canvas.outline("W")


def copy_cursor():
    canvas = Canvas(32, 32).art(0, 0, [
        "K...........",
        "KK..........",
        "KWK.........",
        "KWWK........",
        "KWWWK.......",
        "KWWWWK......",
        "KWWWWWK.....",
        "KWWWWWWK....",
        "KWWWWWWWK...",
        "KWWWWWWWWK..",
        "KWWWWWWWWWK.",
        "KWWWWWWKKKKK",
        "KWWWKWWK....",
        "KWWKKWWK....",
        "KWK..KWWK...",
        "KK...KWWK...",
        "K.....KWWK..",
        "......KWWK..",
        ".......KK...",
    ])
    canvas.box(12, 14, 22, 24, "W", "K")
    canvas.rect(14, 19, 20, 19, "K").rect(17, 16, 17, 22, "K")
    return canvas


def nodrop_cursor():
    canvas = Canvas(32, 32)
    canvas.ring(15.5, 15.5, 7.5, 11, "K")
    canvas.polygon([(8, 10.5), (10.5, 8), (23, 20.5), (20.5, 23)], "K")
    return canvas.outline("W")


def busy_cursor():
    canvas = Canvas(32, 32).art(8, 4, [
        "KKKKKKKKKKKKKKKKK",
        "KWWWWWWWWWWWWWWWK",
        "KKKKKKKKKKKKKKKKK",
        ".KWWWWWWWWWWWWWK.",
        ".KWYYYYYYYYYYYWK.",
        ".KWWYYYYYYYYYWWK.",
        "..KWWYYYYYYYWWK..",
        "..KWWWYYYYYWWWK..",
        "...KWWWYYYWWWK...",
        "....KWWWYWWWK....",
        ".....KWWYWWK.....",
        "......KWYWK......",
        ".......KYK.......",
        "......KWYWK......",
        ".....KWWYWWK.....",
        "....KWWWYWWWK....",
        "...KWWWWYWWWWK...",
        "..KWWWWYYYWWWWK..",
        "..KWWWYYYYYWWWK..",
        ".KWWYYYYYYYYYWWK.",
        ".KWYYYYYYYYYYYWK.",
        "KKKKKKKKKKKKKKKKK",
        "KWWWWWWWWWWWWWWWK",
        "KKKKKKKKKKKKKKKKK",
    ])
    return canvas.outline("W")


CURSORS = {
    "splitter.cur": (splitter_cursor, (15, 12)),
    "copy.cur": (copy_cursor, (0, 0)),
    "nodrop.cur": (nodrop_cursor, (15, 15)),
    "busy.cur": (busy_cursor, (16, 16)),
}


# --- file formats ----------------------------------------------------------------

def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)


def colour_rows(canvas, transparent):
    """4-bit rows, bottom row first, each padded to 4 bytes."""
    data = b""
    stride = (canvas.width * 4 + 31) // 32 * 4
    for row in reversed(canvas.pixels):
        indices = [transparent if p is None else LETTERS.index(p) for p in row]
        if len(indices) % 2:
            indices.append(0)
        packed = bytes(indices[i] << 4 | indices[i + 1] for i in range(0, len(indices), 2))
        data += packed.ljust(stride, b"\0")
    return data


def mask_rows(canvas):
    """1-bit AND mask, bottom row first: 1 where the picture is transparent."""
    data = b""
    stride = (canvas.width + 31) // 32 * 4
    for row in reversed(canvas.pixels):
        bits = 0
        for x, p in enumerate(row):
            if p is None:
                bits |= 1 << (stride * 8 - 1 - x)
        data += bits.to_bytes(stride, "big")
    return data


def info_header(width, height, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size, 0, 0, 16, 0)


def icon_image(canvas):
    pixels = colour_rows(canvas, 0) + mask_rows(canvas)
    return info_header(canvas.width, canvas.height * 2, len(pixels)) + palette_bytes() + pixels


def icon_file(canvases, kind, hot_spot=(0, 0)):
    """An .ico (kind 1) or .cur (kind 2) file of the given pictures."""
    images = [icon_image(c) for c in canvases]
    header = struct.pack("<HHH", 0, kind, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for canvas, image in zip(canvases, images):
        if kind == 1:
            planes, bits = 1, 4
        else:
            planes, bits = hot_spot
        entries += struct.pack("<BBBBHHII", canvas.width % 256, canvas.height % 256, 16, 0,
                               planes, bits, len(image), offset)
        offset += len(image)
    return header + entries + b"".join(images)


def bitmap_file(canvas):
    pixels = colour_rows(canvas, FACE)
    body = info_header(canvas.width, canvas.height, len(pixels)) + palette_bytes() + pixels
    return struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, 14 + 40 + 64) + body


def toolbar_strip():
    strip = Canvas(16 * len(TOOLBAR), 16)
    for i, draw in enumerate(TOOLBAR):
        image = draw()
        assert (image.width, image.height) == (16, 16), draw.__name__
        strip.paste(image, 16 * i, 0)
    return strip


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    organiser = os.path.join(here, "..", "organiser", "resources", "art")
    guide = os.path.join(here, "..", "guide", "art")
    if len(sys.argv) > 1:
        organiser = guide = sys.argv[1]
    files = {
        (organiser, "toolbar.bmp"): bitmap_file(toolbar_strip()),
        (organiser, "about.bmp"): bitmap_file(about_picture()),
        (guide, "guide.ico"): icon_file([guide_large(), guide_small()], 1),
    }
    for name, drawers in ICONS.items():
        files[organiser, name] = icon_file([draw() for draw in drawers], 1)
    for name, (draw, hot_spot) in CURSORS.items():
        files[organiser, name] = icon_file([draw()], 2, hot_spot)
    for (folder_path, name), data in files.items():
        os.makedirs(folder_path, exist_ok=True)
        with open(os.path.join(folder_path, name), "wb") as out:
            out.write(data)
    folders = sorted({os.path.normpath(folder_path) for folder_path, _ in files})
    print("wrote %d files to %s" % (len(files), " and ".join(folders)))


if __name__ == "__main__":
    main()

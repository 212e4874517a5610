"""A contact sheet of every image, each over a checkerboard (so transparency
shows) and over the board colour it is meant for, with its name and size."""
from PIL import Image, ImageDraw

from . import draw
from . import palette as P

MAX_WIDTH = 1400


def _checker(size, cell=8):
    board = Image.new("RGBA", size, (205, 205, 205, 255))
    d = ImageDraw.Draw(board)
    for y in range(0, size[1], cell):
        for x in range((y // cell) % 2 * cell, size[0], cell * 2):
            d.rectangle([x, y, x + cell - 1, y + cell - 1], fill=(245, 245, 245, 255))
    return board


def contact_sheet(images):
    label_face = draw.font(P.FONT_UI, 11)
    tiles = []
    for name, image in sorted(images.items(), key=lambda item: (-item[1].size[0] * item[1].size[1], item[0])):
        width, height = image.size
        tile = Image.new("RGBA", (max(width * 2 + 12, 150), height + 22), (60, 60, 66, 255))
        checker = _checker((width, height))
        checker.alpha_composite(image)
        tile.paste(checker, (0, 0))
        dark = Image.new("RGBA", (width, height), P.BOARD + (255,))
        dark.alpha_composite(image)
        tile.paste(dark, (width + 12, 0))
        ImageDraw.Draw(tile).text((2, height + 4), "%s %dx%d" % (name, width, height), font=label_face,
                                  fill=(255, 255, 255))
        tiles.append(tile)
    rows, row, row_width = [], [], 0
    for tile in tiles:
        if row and row_width + tile.size[0] + 10 > MAX_WIDTH:
            rows.append(row)
            row, row_width = [], 0
        row.append(tile)
        row_width += tile.size[0] + 10
    rows.append(row)
    height = sum(max(t.size[1] for t in r) + 10 for r in rows) + 10
    sheet = Image.new("RGBA", (MAX_WIDTH + 20, height), (40, 40, 46, 255))
    y = 10
    for r in rows:
        x = 10
        for tile in r:
            sheet.paste(tile, (x, y))
            x += tile.size[0] + 10
        y += max(t.size[1] for t in r) + 10
    return sheet

"""The splash images (the window's body behind the login window) and the
backgrounds of the progress view.

Coordinates follow the login window's layout: the news page at (247, 151),
383 x 390; the sign-in board around (630..930, 158..532); the top bar with the
home and support buttons at y 118 and the window buttons at (865, 108) and
(910, 108); the overseas terms button at (483, 607).
"""
from PIL import ImageDraw

from . import draw
from . import palette as P
from . import scenery
from .layout import BOARD, NEWS, PANEL, SPLASH_SIZE, TOPBAR, topbar_shading

HEALTH_NOTICE = ("抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。",
                 "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。")


def _top_bar(image, language):
    size = image.size
    mask = draw.rounded_mask(size, (TOPBAR[0] + 3, TOPBAR[1] + 3, TOPBAR[2] - 3, TOPBAR[3] + 12), 9)
    bar = draw.canvas(*size)
    bar.paste(topbar_shading(), (TOPBAR[0], TOPBAR[1]))
    draw.paint(image, mask, bar)
    d = ImageDraw.Draw(image)
    d.line([TOPBAR[0] + 3, TOPBAR[3] - 2, TOPBAR[2] - 4, TOPBAR[3] - 2], fill=P.GOLD_DARK + (255,), width=1)
    d.line([TOPBAR[0] + 3, TOPBAR[3] - 1, TOPBAR[2] - 4, TOPBAR[3] - 1], fill=P.GOLD + (255,), width=1)
    # Crest and name at the left of the bar.
    scenery.emblem(image, (268, 124), 13)
    name = "泰萨利亚" if language == "ch" else "TESSARIA"
    face = draw.font(P.FONT_TITLE_CH if language == "ch" else P.FONT_TITLE_EN, 17 if language == "ch" else 13)
    draw.plain_text(image, (288, 124), name, face, P.GOLD_LIGHT, anchor="lm")


def _news_frame(image):
    size = image.size
    box = (NEWS[0] - 3, NEWS[1] - 3, NEWS[2] + 3, NEWS[3] + 3)
    draw.paint(image, draw.ring_mask(size, box, 4, 3), P.GOLD_DARK)
    draw.paint(image, draw.ring_mask(size, (box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1), 3, 1), P.GOLD)


def _board(image):
    size = image.size
    mask = draw.rounded_mask(size, BOARD, 8)
    draw.drop_shadow(image, mask, (0, 3), 6, 0.8)
    draw.paint(image, mask, P.BOARD)
    scenery.gold_frame(image, BOARD, 8)
    d = ImageDraw.Draw(image)
    # A faint inner line and a title ornament over the board's top edge.
    d.rounded_rectangle([BOARD[0] + 6, BOARD[1] + 6, BOARD[2] - 7, BOARD[3] - 7], 5,
                        outline=P.BOARD_EDGE + (255,), width=1)
    cx = (BOARD[0] + BOARD[2]) // 2
    d.polygon([(cx - 7, BOARD[1]), (cx, BOARD[1] - 7), (cx + 7, BOARD[1]), (cx, BOARD[1] + 7)],
              fill=P.GOLD_LIGHT + (255,), outline=P.BRONZE + (255,))


def _banner(image, language):
    """The hanging banner at the left with the product name."""
    size = image.size
    x0, x1, top, bottom = 150, 244, 44, 540
    cx = (x0 + x1) / 2
    outline = [(x0, top), (x1, top), (x1, bottom), (cx, bottom - 34), (x0, bottom)]
    mask = draw.polygon_mask(size, outline)
    draw.drop_shadow(image, mask, (4, 6), 7, 0.7)
    cloth = draw.canvas(*size)
    cloth.paste(draw.horizontal_gradient(x1 - x0, bottom - top, [(0.0, P.CRIMSON_DARK), (0.5, P.CRIMSON),
                                                                 (1.0, P.CRIMSON_DARK)]), (x0, top))
    draw.paint(image, mask, cloth)
    inset = [(x0 + 6, top), (x1 - 6, top), (x1 - 6, bottom - 8), (cx, bottom - 40), (x0 + 6, bottom - 8)]
    d = ImageDraw.Draw(image)
    d.line(inset + [inset[0]], fill=P.GOLD + (255,), width=2)
    d.line(outline + [outline[0]], fill=P.GOLD_DARK + (255,), width=2)
    # The rod it hangs from.
    d.rounded_rectangle([x0 - 12, top - 8, x1 + 12, top + 2], 5, fill=P.GOLD_DARK + (255,),
                        outline=P.BRONZE + (255,))
    d.line([x0 - 10, top - 6, x1 + 10, top - 6], fill=P.GOLD_LIGHT + (255,), width=2)
    for kx in (x0 - 14, x1 + 14):
        d.ellipse([kx - 7, top - 10, kx + 7, top + 4], fill=P.GOLD + (255,), outline=P.BRONZE + (255,))
    scenery.emblem(image, (int(cx), top + 58), 32)
    if language == "ch":
        face = draw.font(P.FONT_TITLE_CH, 62)
        for i, ch in enumerate("泰萨利亚"):
            draw.fancy_text(image, (cx, top + 150 + i * 72), ch, face, P.GOLD_LIGHT, P.GOLD, outline=P.BRONZE,
                            outline_width=2, shadow=(2, 3, (20, 4, 6)), glow_colour=(255, 200, 90),
                            glow_blur=6, anchor="mm")
        small = draw.font(P.FONT_TITLE_EN, 11)
        draw.fancy_text(image, (cx, bottom - 58), "TESSARIA", small, P.GOLD_LIGHT, P.GOLD, anchor="mm", spacing=2)
    else:
        face = draw.font(P.FONT_TITLE_EN, 38)
        for i, ch in enumerate("TESSARIA"):
            draw.fancy_text(image, (cx, top + 128 + i * 42), ch, face, P.GOLD_LIGHT, P.GOLD, outline=P.BRONZE,
                            outline_width=2, shadow=(2, 3, (20, 4, 6)), glow_colour=(255, 200, 90),
                            glow_blur=5, anchor="mm")


def _footer(image, language):
    d = ImageDraw.Draw(image)
    y = NEWS[3] + 12
    d.line([PANEL[0] + 40, y, PANEL[2] - 40, y], fill=P.GOLD_DARK + (200,), width=1)
    dim = P.TEXT_DIM
    if language == "ch":
        face = draw.font(P.FONT_UI, 12)
        draw.plain_text(image, (589, y + 16), "健康游戏忠告", face, P.GOLD_LIGHT, anchor="mm")
        for i, line in enumerate(HEALTH_NOTICE):
            draw.plain_text(image, (589, y + 35 + i * 17), line, face, dim, anchor="mm")
        draw.plain_text(image, (589, y + 72), "© 2026 泰萨利亚工作室  版权所有", draw.font(P.FONT_UI, 11), dim,
                        anchor="mm")
    else:
        face = draw.font(P.FONT_UI_EN, 11)
        draw.plain_text(image, (589, y + 18), "Play responsibly: take a break every hour.", face, dim, anchor="mm")
        draw.plain_text(image, (589, y + 36), "© 2026 Tessaria Studio. All rights reserved.", face, dim,
                        anchor="mm")


def splash(language):
    """start1_ch.png / start1_en.png: 960 x 640, transparent around the panel."""
    image = draw.canvas(*SPLASH_SIZE)
    scenery.framed_panel(image, PANEL, 14, seed=7, horizon=0.7, moon=(0.3, 0.3), moon_radius=0.07)
    _top_bar(image, language)
    _news_frame(image)
    _board(image)
    _footer(image, language)
    _banner(image, language)
    return image


def _title(image, centre, language, size):
    cx, cy = centre
    if language == "ch":
        draw.fancy_text(image, (cx, cy), "泰萨利亚", draw.font(P.FONT_TITLE_CH, size), P.GOLD_LIGHT, P.GOLD,
                        outline=P.BRONZE, outline_width=2, shadow=(2, 3, (6, 8, 20)), glow_colour=(255, 196, 90),
                        glow_blur=8, anchor="mm", spacing=10)
        draw.fancy_text(image, (cx, cy + size * 0.72), "TESSARIA", draw.font(P.FONT_TITLE_EN, 13), P.GOLD_LIGHT,
                        P.GOLD, anchor="mm", spacing=6)
    else:
        draw.fancy_text(image, (cx, cy), "TESSARIA", draw.font(P.FONT_TITLE_EN, size), P.GOLD_LIGHT, P.GOLD,
                        outline=P.BRONZE, outline_width=2, shadow=(2, 3, (6, 8, 20)), glow_colour=(255, 196, 90),
                        glow_blur=8, anchor="mm", spacing=8)
        draw.fancy_text(image, (cx, cy + size * 0.8), "CHRONICLES OF THE STARLIT REALM",
                        draw.font(P.FONT_UI_EN_BOLD, 11), P.GOLD_LIGHT, P.GOLD, anchor="mm", spacing=3)


def _bar_recess(image, box):
    size = image.size
    mask = draw.rounded_mask(size, box, 8)
    draw.paint(image, mask, P.BOARD + (230,))
    draw.paint(image, draw.ring_mask(size, box, 8, 1), P.GOLD_DARK)


def progress_background(language):
    """start3.png (domestic, 760 x 300, bar 295 wide) and start2.png (overseas,
    960 x 300, bar 495 wide). The bar sits at (230, 135) and its caption under it."""
    width = 760 if language == "ch" else 960
    bar_width = 295 if language == "ch" else 495
    image = draw.canvas(width, 300)
    scenery.framed_panel(image, (8, 8, width - 8, 292), 14, seed=21, horizon=0.74, moon=(0.82, 0.3),
                         moon_radius=0.09)
    _title(image, (width // 2, 68), language, 52 if language == "ch" else 46)
    _bar_recess(image, (220, 127, 230 + bar_width + 10, 188))
    if language == "ch":
        draw.plain_text(image, (width // 2, 252), "".join(HEALTH_NOTICE), draw.font(P.FONT_UI, 11), P.TEXT_DIM,
                        anchor="mm")
    else:
        draw.plain_text(image, (width // 2, 252), "Play responsibly: take a break every hour.",
                        draw.font(P.FONT_UI_EN, 11), P.TEXT_DIM, anchor="mm")
    return image


def load_backdrop():
    """loadBK.png: a 560 x 80 plate for a loading strip."""
    image = draw.canvas(560, 80)
    scenery.framed_panel(image, (4, 4, 556, 76), 10, seed=33, shadow=False, horizon=0.9, moon=(0.9, 0.3),
                         moon_radius=0.2)
    return image


def sparkle():
    """texiao.png: a 96 x 96 golden light with a four-pointed flare."""
    size = (96, 96)
    image = draw.canvas(*size)
    centre = draw.ellipse_mask(size, (30, 30, 66, 66))
    draw.glow(image, centre, (255, 200, 90), 10, 1.2)
    flare = draw.polygon_mask(size, [(48, 2), (52, 44), (94, 48), (52, 52), (48, 94), (44, 52), (2, 48), (44, 44)])
    draw.paint(image, flare, (255, 236, 180))
    core = draw.ellipse_mask(size, (40, 40, 56, 56))
    draw.glow(image, core, (255, 255, 240), 3, 1.5)
    draw.paint(image, core, (255, 255, 245))
    return image

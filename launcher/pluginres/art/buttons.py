"""Button images: the window buttons, the top-bar links, the sign-in and
register buttons and the confirm button of the notice box.

States: "_o" / "_h" pointer over, "_n" / "_s" normal, "_d" / "_p" pressed.
Images for the colour-keyed login window are hardened against the colour
they sit on (see draw.harden).
"""
from PIL import ImageDraw

from . import draw
from . import palette as P
from . import layout

STATES = ("n", "o", "d")


def _state_colours(state, normal, hover, pressed):
    return {"n": normal, "o": hover, "d": pressed}[state]


def window_button(kind, state):
    """min_*.png and quit_*.png: 32 x 32 round buttons with a gold rim."""
    size = (32, 32)
    image = draw.canvas(*size)
    rim = draw.ellipse_mask(size, (1, 1, 31, 31))
    draw.paint(image, rim, P.BRONZE)
    gold = draw.vertical_gradient(32, 32, [(0.0, P.GOLD_LIGHT), (1.0, P.GOLD_DARK)])
    draw.paint(image, draw.ellipse_mask(size, (2, 2, 30, 30)), gold)
    top, low = _state_colours(state, ((48, 62, 104), (18, 24, 46)), ((86, 40, 44), (150, 40, 40)) if kind == "quit"
                              else ((62, 92, 150), (28, 42, 80)), ((12, 16, 30), (30, 40, 70)))
    face = draw.vertical_gradient(32, 32, [(0.0, top), (1.0, low)])
    draw.paint(image, draw.ellipse_mask(size, (4, 4, 28, 28)), face)
    shift = 1 if state == "d" else 0
    glyph = draw.canvas(*size)
    d = ImageDraw.Draw(glyph)
    colour = (255, 244, 214, 255) if state == "o" else P.GOLD_LIGHT + (255,)
    c = 16 + shift
    if kind == "min":
        d.rounded_rectangle([c - 6, c + 1, c + 6, c + 3], 1, fill=colour)
    else:
        d.line([c - 5, c - 5, c + 5, c + 5], fill=colour, width=3)
        d.line([c - 5, c + 5, c + 5, c - 5], fill=colour, width=3)
    image.alpha_composite(glyph)
    position = layout.MIN_BUTTON if kind == "min" else layout.QUIT_BUTTON
    return draw.harden(image, layout.topbar_backdrop(position, size))


def _house(d, x, y, colour):
    d.polygon([(x, y + 6), (x + 7, y), (x + 14, y + 6)], fill=colour)
    d.rectangle([x + 2, y + 6, x + 12, y + 13], fill=colour)
    d.rectangle([x + 6, y + 9, x + 8, y + 13], fill=(30, 40, 70, 255))


def _headset(d, x, y, colour):
    d.arc([x, y, x + 14, y + 14], 180, 360, fill=colour, width=2)
    d.rounded_rectangle([x, y + 6, x + 4, y + 13], 1, fill=colour)
    d.rounded_rectangle([x + 10, y + 6, x + 14, y + 13], 1, fill=colour)
    d.line([x + 12, y + 13, x + 8, y + 15], fill=colour, width=1)


def top_link(kind, language, state):
    """btn_home_* / btn_service_*: 104 x 28 buttons of the top bar with an icon and a label."""
    labels = {"home": {"ch": "官方网站", "tw": "官方網站", "en": "Home"},
              "service": {"ch": "客服中心", "tw": "客服中心", "en": "Support"}}
    size = (104, 28)
    image = draw.canvas(*size)
    if state != "n":
        mask = draw.rounded_mask(size, (0, 0, 104, 28), 6)
        fill = draw.vertical_gradient(104, 28, [(0.0, (70, 84, 130)), (1.0, (36, 46, 84))] if state == "o"
                                      else [(0.0, (14, 18, 34)), (1.0, (30, 38, 66))])
        draw.paint(image, mask, fill)
        draw.paint(image, draw.ring_mask(size, (0, 0, 104, 28), 6, 1), P.GOLD_DARK)
    shift = 1 if state == "d" else 0
    colour = (255, 240, 200, 255) if state == "o" else P.GOLD_LIGHT + (255,)
    d = ImageDraw.Draw(image)
    text = labels[kind][language]
    face = draw.font(P.FONT_UI if language != "en" else P.FONT_UI_EN_BOLD, 14 if language != "en" else 12)
    text_width = face.getlength(text)
    x = int((104 - 14 - 6 - text_width) / 2) + shift
    (_house if kind == "home" else _headset)(d, x, 7 + shift, colour)
    d.text((x + 20, 14 + shift), text, font=face, fill=colour, anchor="lm")
    position = layout.HOME_BUTTON if kind == "home" else layout.SERVICE_BUTTON
    return draw.opaque(image, layout.topbar_backdrop(position, size))


def sign_in(language, state):
    """btn_start_*: the 244 x 82 sign-in button on the board."""
    labels = {"ch": "登录游戏", "tw": "登入遊戲", "en": "PLAY"}
    size = (244, 82)
    image = draw.canvas(*size)
    body = (6, 8, 238, 74)
    shift = 1 if state == "d" else 0
    if state == "o":
        draw.glow(image, draw.rounded_mask(size, body, 16), (255, 190, 80), 5, 0.9)
    draw.paint(image, draw.rounded_mask(size, (body[0] - 2, body[1] - 2, body[2] + 2, body[3] + 2), 18), P.BRONZE)
    rim = draw.vertical_gradient(*size, [(0.0, P.GOLD_LIGHT), (0.5, P.GOLD), (1.0, P.GOLD_DARK)])
    draw.paint(image, draw.rounded_mask(size, body, 16), rim)
    stops = {"n": [(0.0, P.AMBER_LIGHT), (0.5, P.AMBER), (1.0, P.AMBER_DARK)],
             "o": [(0.0, (255, 232, 150)), (0.5, (255, 176, 64)), (1.0, (200, 104, 24))],
             "d": [(0.0, P.AMBER_DARK), (0.6, P.AMBER), (1.0, (220, 132, 36))]}[state]
    inner = (body[0] + 4, body[1] + 4, body[2] - 4, body[3] - 4)
    draw.paint(image, draw.rounded_mask(size, inner, 12), draw.vertical_gradient(*size, stops))
    if state != "d":
        gloss = draw.rounded_mask(size, (inner[0] + 4, inner[1] + 2, inner[2] - 4, inner[1] + 24), 10)
        draw.paint(image, gloss.point(lambda v: v * 45 // 255), (255, 255, 255))
    face = draw.font(P.FONT_TITLE_CH if language != "en" else P.FONT_TITLE_EN, 34 if language != "en" else 30)
    draw.fancy_text(image, (122 + shift, 41 + shift), labels[language], face, (255, 252, 238), (255, 232, 186),
                    outline=(110, 44, 8), outline_width=2, shadow=(1, 2, (90, 34, 6)), anchor="mm",
                    spacing=8 if language != "en" else 6)
    return draw.harden(image, P.BOARD)


def register(language, state):
    """btn_register_*: a 72 x 22 link-styled button ("_n" normal, "_h" pointer over and pressed)."""
    labels = {"ch": "注册账号", "tw": "註冊帳號", "en": "Sign up"}
    size = (72, 22)
    image = draw.canvas(*size, P.BOARD + (255,))
    d = ImageDraw.Draw(image)
    hover = state == "h"
    colour = (255, 232, 170) if hover else P.LINK
    face = draw.font(P.FONT_UI if language != "en" else P.FONT_UI_EN_BOLD, 13 if language != "en" else 12)
    d.text((36, 10), labels[language], font=face, fill=colour, anchor="mm")
    width = face.getlength(labels[language])
    d.line([36 - width / 2, 19, 36 + width / 2, 19], fill=colour + (255,) if hover else P.GOLD_DARK + (255,))
    return draw.opaque(image, P.BOARD)


def confirm(state):
    """btn_login_s/h/p.png: the notice box's 147 x 54 confirm button (its caption is drawn by the control)."""
    size = (147, 54)
    image = draw.canvas(*size)
    body = (2, 2, 145, 52)
    draw.paint(image, draw.rounded_mask(size, (1, 1, 146, 53), 11), P.BRONZE)
    draw.paint(image, draw.rounded_mask(size, body, 10),
               draw.vertical_gradient(*size, [(0.0, P.GOLD_LIGHT), (1.0, P.GOLD_DARK)]))
    # Deep amber, so that the box's light caption reads on it.
    stops = {"s": [(0.0, (222, 126, 34)), (1.0, (150, 62, 12))], "h": [(0.0, (240, 150, 48)), (1.0, (176, 80, 16))],
             "p": [(0.0, (130, 52, 10)), (1.0, (196, 100, 26))]}[state]
    draw.paint(image, draw.rounded_mask(size, (5, 5, 142, 49), 8), draw.vertical_gradient(*size, stops))
    if state != "p":
        gloss = draw.rounded_mask(size, (9, 7, 138, 24), 7)
        draw.paint(image, gloss.point(lambda v: v * 50 // 255), (255, 255, 255))
    return draw.harden(image, P.PARCHMENT)

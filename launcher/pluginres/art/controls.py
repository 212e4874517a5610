"""Images of the sign-in board's small controls: check box, tick, labels and
links drawn as images, the mode switches, the input rows' frame, arrow and end
decorations, and the progress bar."""
from PIL import Image, ImageChops, ImageDraw

from . import draw
from . import palette as P


def check_box():
    """board_check.png: the empty 14 x 14 box."""
    image = draw.canvas(14, 14, P.BOARD + (255,))
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([0, 0, 13, 13], 2, fill=P.GOLD_DARK + (255,))
    d.rounded_rectangle([1, 1, 12, 12], 2, fill=(10, 14, 28, 255))
    d.line([2, 2, 11, 2], fill=(34, 44, 74, 255))
    return draw.opaque(image, P.BOARD)


def tick():
    """icon_tick_1.png: the box with its gold tick (drawn over the empty box)."""
    image = check_box()
    mark = draw.canvas(14, 14)

    def paint(d, s):
        d.line([(3 * s, 7 * s), (6 * s, 10 * s), (11.5 * s, 3 * s)], fill=255, width=int(2.2 * s), joint="curve")
    draw.paint(mark, draw.shape_mask((14, 14), paint), P.GOLD_LIGHT)
    image.alpha_composite(mark)
    return draw.opaque(image, P.BOARD)


def text_image(text, language, colour, size, height=14, pad=2, underline=False, width=None):
    """A label or link drawn opaque on the board's colour, as wide as its text
    (or width, the text then left-aligned)."""
    face = draw.font(P.FONT_UI if language != "en" else P.FONT_UI_EN, size)
    width = width or int(face.getlength(text)) + pad * 2
    image = draw.canvas(width, height, P.BOARD + (255,))
    d = ImageDraw.Draw(image)
    d.text((pad, height // 2), text, font=face, fill=colour, anchor="lm")
    if underline:
        d.line([pad, height - 1, width - pad - 1, height - 1], fill=P.GOLD_DARK)
    return draw.opaque(image, P.BOARD)


def labels():
    """The fixed-name labels and agreement links of the board."""
    return {
        # As wide as its layout rectangle (108): a button draws its image
        # centred, and the label must start right after its check box.
        "btn_member_acc_ch_h.png": text_image("记住账号", "ch", P.TEXT_LIGHT, 12, width=108),
        "btn_did_read_ch_h.png": text_image("我已阅读并同意", "ch", P.TEXT_LIGHT, 12),
    }


# The agreement links' words by language (texts 63 to 65 name the images).
POLICY_LINKS = {
    "normal": {"ch": "隐私政策", "tw": "隱私政策", "en": "Privacy Policy"},
    "child": {"ch": "儿童隐私", "tw": "兒童隱私", "en": "Children's Privacy"},
    "server": {"ch": "用户协议", "tw": "用戶協議", "en": "User Agreement"},
}


def policy_links():
    """btn_policy_<kind>_<language>.png: the three agreement links. They follow
    the second label on its line (the Chinese ones fit the board beside it,
    from about x 774 to 926; a longer one starts a line of its own under the
    label): small, underlined."""
    return {"btn_policy_%s_%s.png" % (kind, language): text_image(text, language, P.LINK, 11, underline=True)
            for kind, texts in POLICY_LINKS.items() for language, text in texts.items()}


def mode_switch(kind, language):
    """btn_mode_question_* / btn_mode_password_*: 105 x 16 right-aligned links under the last row."""
    texts = {"question": {"ch": "密保问题登录 »", "tw": "密保問題登入 »", "en": "Security question »"},
             "password": {"ch": "账号密码登录 »", "tw": "帳號密碼登入 »", "en": "Password sign-in »"}}
    text = texts[kind][language]
    size = 12
    face = draw.font(P.FONT_UI if language != "en" else P.FONT_UI_EN, size)
    while face.getlength(text) > 101 and size > 8:
        size -= 1
        face = draw.font(P.FONT_UI if language != "en" else P.FONT_UI_EN, size)
    image = draw.canvas(105, 16, P.BOARD + (255,))
    ImageDraw.Draw(image).text((103, 8), text, font=face, fill=P.LINK, anchor="rm")
    return draw.opaque(image, P.BOARD)


def policy_button():
    """policy_img.png: the overseas terms link, 130 x 23, over the splash's footer."""
    image = draw.canvas(130, 23)
    mask = draw.rounded_mask((130, 23), (0, 0, 130, 23), 5)
    draw.paint(image, mask, (24, 30, 50))
    draw.paint(image, draw.ring_mask((130, 23), (0, 0, 130, 23), 5, 1), P.GOLD_DARK)
    face = draw.font(P.FONT_UI_EN_BOLD, 11)
    ImageDraw.Draw(image).text((65, 11), "Terms of Service", font=face, fill=P.LINK, anchor="mm")
    return draw.harden(image, (14, 18, 34))


def input_board():
    """board_input.png: 40 x 31 frame of the input boxes, drawn nine-grid with 3-pixel borders."""
    size = (40, 31)
    image = draw.canvas(*size, P.BOARD + (255,))
    d = ImageDraw.Draw(image)
    d.rectangle([0, 0, 39, 30], fill=P.GOLD_DARK + (255,))
    d.rectangle([1, 1, 38, 29], fill=P.GOLD + (255,))
    d.rectangle([2, 2, 37, 28], fill=(206, 190, 156, 255))
    d.rectangle([3, 3, 36, 27], fill=P.FIELD + (255,))
    d.line([3, 3, 36, 3], fill=(230, 220, 198, 255))
    return draw.opaque(image, P.BOARD)


def pulldown_arrow():
    """icon_pulldown.png: the 17 x 17 drop-down arrow, drawn over the input field."""
    size = (17, 17)
    image = draw.canvas(*size)
    arrow = draw.polygon_mask(size, [(3.5, 6), (13.5, 6), (8.5, 12)])
    draw.paint(image, arrow, P.GOLD_DARK)
    return image


def input_decoration(side):
    """img_input_decorate_2.png (left) and _1.png (right): 64 x 39 ornamental ends of an
    input row; the inner 25 pixels lie under the input box."""
    size = (64, 39)
    image = draw.canvas(*size)
    d = ImageDraw.Draw(image)
    # A gold bracket from the row's outer end to under the box, with a gem at the tip.
    gold = draw.vertical_gradient(*size, [(0.0, P.GOLD_LIGHT), (1.0, P.GOLD_DARK)])
    bracket = draw.polygon_mask(size, [(22, 6), (64, 6), (64, 33), (22, 33), (14, 19.5)])
    draw.paint(image, bracket, gold)
    draw.paint(image, draw.polygon_mask(size, [(24, 9), (64, 9), (64, 30), (24, 30), (18, 19.5)]), (36, 48, 84))
    gem = draw.polygon_mask(size, [(4, 19.5), (11, 13), (18, 19.5), (11, 26)])
    draw.paint(image, gem, P.GOLD)
    draw.paint(image, draw.polygon_mask(size, [(7, 19.5), (11, 16), (15, 19.5), (11, 23)]), (190, 50, 44))
    d.line([18, 19, 24, 19], fill=P.GOLD + (255,))
    result = draw.harden(image, P.BOARD)
    if side == "right":
        result = result.transpose(Image.Transpose.FLIP_LEFT_RIGHT)  # mirrored: the tip points outwards on the right
    return result


def progress_track(width):
    """progressBk*.png: the empty bar, width x 22, hard-edged (drawn over the bar's key colour)."""
    size = (width, 22)
    image = draw.canvas(*size)
    draw.paint(image, draw.rounded_mask(size, (0, 0, width, 22), 6), P.BRONZE)
    draw.paint(image, draw.rounded_mask(size, (1, 1, width - 1, 21), 5),
               draw.vertical_gradient(*size, [(0.0, P.GOLD), (1.0, P.GOLD_DARK)]))
    draw.paint(image, draw.rounded_mask(size, (2, 2, width - 2, 20), 4),
               draw.vertical_gradient(*size, [(0.0, (6, 8, 18)), (1.0, (26, 34, 60))]))
    return draw.harden(image, P.BOARD)


def progress_fill(width):
    """progress*.png: the filled bar, width x 18, amber with a gloss and diagonal light stripes."""
    size = (width, 18)
    image = draw.canvas(*size)
    body = draw.rounded_mask(size, (0, 0, width, 18), 4)
    draw.paint(image, body, draw.vertical_gradient(*size, [(0.0, P.AMBER_LIGHT), (0.55, P.AMBER),
                                                           (1.0, P.AMBER_DARK)]))
    stripes = draw.canvas(*size)
    d = ImageDraw.Draw(stripes)
    for x in range(-18, width + 18, 14):
        d.polygon([(x, 18), (x + 7, 18), (x + 25, 0), (x + 18, 0)], fill=(255, 255, 255, 34))
    stripes.putalpha(ImageChops.multiply(stripes.getchannel("A"), body))
    image.alpha_composite(stripes)
    draw.paint(image, draw.rounded_mask(size, (2, 1, width - 2, 7), 3).point(lambda v: v * 80 // 255),
               (255, 255, 240))
    return draw.harden(image, (6, 8, 18))

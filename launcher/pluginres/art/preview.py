"""Mock-ups of the launcher's faces made from the drawn images at the login
window's layout: for looking at the art in place before the program runs.
Fields show their hint texts; nothing here is used by the program."""
from PIL import Image, ImageDraw

from . import draw
from . import layout
from . import palette as P

# Password mode (mode 1) rectangles of the sign-in board: (x, y, width, height).
ACCOUNT = (674, 175, 187, 31)
PASSWORD = (674, 222, 187, 31)
ROWS = ((635, 171), (635, 218))
MODE_SWITCH = (793, 264)
CHECK_1, LABEL_1 = (667, 304), (683, 306)
CHECK_2, LABEL_2 = (667, 325), (684, 327)
SIGN_IN = (647, 409, 244, 82)
REGISTER = (776, 301, 205, 24)


def _nine_grid(image, rect, border):
    x, y, w, h = rect
    src_w, src_h = image.size
    out = Image.new("RGBA", (w, h))
    b = border
    for sx0, sx1, dx0, dx1 in ((0, b, 0, b), (b, src_w - b, b, w - b), (src_w - b, src_w, w - b, w)):
        for sy0, sy1, dy0, dy1 in ((0, b, 0, b), (b, src_h - b, b, h - b), (src_h - b, src_h, h - b, h)):
            piece = image.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0))
            out.paste(piece, (dx0, dy0))
    return out


def _keyed(window, image, position):
    """Lays an image the way the login window's buttons draw it: pixels of
    the key (fully transparent) leave the window alone, the rest is opaque."""
    mask = image.getchannel("A").point(lambda v: 255 if v else 0)
    window.paste(image, position, mask)


def login_window(images, language):
    window = images["start1_ch.png" if language == "ch" else "start1_en.png"].copy()
    ch = language == "ch"
    _keyed(window, images["min_n.png"], layout.MIN_BUTTON)
    _keyed(window, images["quit_o.png"], layout.QUIT_BUTTON)
    _keyed(window, images["btn_home_%s_n.png" % language], layout.HOME_BUTTON)
    _keyed(window, images["btn_service_%s_o.png" % language], layout.SERVICE_BUTTON)
    for row in ROWS:
        _keyed(window, images["img_input_decorate_2.png"], row)
        _keyed(window, images["img_input_decorate_1.png"], (row[0] + 201, row[1]))
    face = draw.font(P.FONT_UI, 14)
    d = ImageDraw.Draw(window)
    for rect, hint in ((ACCOUNT, "请输入泰萨号" if ch else "Tessaria ID"), (PASSWORD, "请输入密码" if ch else "Password")):
        window.paste(_nine_grid(images["board_input.png"], rect, 3), rect[:2])
        d.text((rect[0] + 8, rect[1] + rect[3] // 2), hint, font=face, fill=(150, 140, 120), anchor="lm")
    arrow = images["icon_pulldown.png"]
    window.alpha_composite(arrow, (ACCOUNT[0] + ACCOUNT[2] - 2 - 17, ACCOUNT[1] + (ACCOUNT[3] - 17) // 2))
    _keyed(window, images["btn_mode_question_%s.png" % language], MODE_SWITCH)
    _keyed(window, images["icon_tick_1.png"], CHECK_1)
    _keyed(window, images["board_check.png"], CHECK_2)
    if language == "en":
        # Other languages show their labels as text (texts 4 and 5).
        from .controls import text_image
        first = text_image("Remember me", "en", P.TEXT_LIGHT, 12)
        label = text_image("I have read and agree to", "en", P.TEXT_LIGHT, 12)
    else:
        first, label = images["btn_member_acc_ch_h.png"], images["btn_did_read_ch_h.png"]
    _keyed(window, first, LABEL_1)
    _keyed(window, label, LABEL_2)
    # The links follow the label on its line, as the login window places
    # them; a link that would pass the panel (x 922) starts a line under it.
    x, y = LABEL_2[0] + label.size[0] + 2, LABEL_2[1]
    for kind in ("normal", "child", "server"):
        link = images["btn_policy_%s_%s.png" % (kind, language)]
        if x + link.size[0] > 922 and x > LABEL_2[0]:
            x, y = LABEL_2[0], y + link.size[1] + 2
        _keyed(window, link, (x, y))
        x += link.size[0] + 2
    sign_in = images["btn_start_%s_n.png" % language]
    _keyed(window, sign_in, SIGN_IN[:2])
    register = images["btn_register_%s_n.png" % language]
    _keyed(window, register, (REGISTER[0] + (REGISTER[2] - register.size[0]) // 2,
                              REGISTER[1] + (REGISTER[3] - register.size[1]) // 2))
    if not ch:
        _keyed(window, images["policy_img.png"], (483, 607))
    return window


def progress_view(images, language, fraction, caption):
    background = images["start3.png" if language == "ch" else "start2.png"].copy()
    track = images["progressBk1.png" if language == "ch" else "progressBk.png"]
    fill = images["progress1.png" if language == "ch" else "progress.png"]
    bar = Image.new("RGBA", (track.size[0], 43), (0, 0, 0, 0))
    bar.alpha_composite(track, (0, 0))
    width = int(fraction * fill.size[0])
    if width:
        bar.alpha_composite(fill.crop((0, 0, width, fill.size[1])), (2, 2))
    _keyed(background, bar, (230, 135))
    text_x = 230 if language == "ch" else 150
    face = draw.font(P.FONT_UI, 12)
    ImageDraw.Draw(background).text((text_x + track.size[0] // 2, 135 + 20 + 15), caption, font=face,
                                    fill=(255, 230, 175), anchor="mm")
    return background


def notice_box(images):
    box = images["bg_popup.png"].copy()
    _keyed(box, images["quit_n.png"], (491, 13))
    box.alpha_composite(images["btn_login_s.png"], (196, 211))
    d = ImageDraw.Draw(box)
    d.text((60, 31), "提示", font=draw.font(P.FONT_UI, 16), fill=(255, 253, 241), anchor="lm")
    d.text((270, 130), "泰萨号 10001 已在本机注册，是否使用该账号登录？", font=draw.font(P.FONT_UI, 15),
           fill=(125, 67, 5), anchor="mm")
    d.text((269, 238), "确定", font=draw.font(P.FONT_UI, 20), fill=(255, 253, 241), anchor="mm")
    return box


def previews(images):
    return {
        "login_ch.png": login_window(images, "ch"),
        "login_en.png": login_window(images, "en"),
        "progress_ch.png": progress_view(images, "ch", 0.42, "正在下载补丁 2/3 …… 42%"),
        "progress_en.png": progress_view(images, "en", 0.7, "Downloading patch 2 of 3 ... 70%"),
        "notice.png": notice_box(images),
    }

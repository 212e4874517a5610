"""bg_popup.png: the notice frame's background, 540 x 290.

A dark title band (the title is drawn in near-white by the notice box) over a
parchment body (the message in dark brown); the close button sits at
(491, 13) in the band, the confirm button at (196, 211) in the body.
"""
from PIL import ImageDraw, ImageFilter

from . import draw
from . import palette as P
from . import scenery

SIZE = (540, 290)
PANEL = (4, 4, 536, 286)
BAND_BOTTOM = 58


def popup_background():
    image = draw.canvas(*SIZE)
    mask = draw.rounded_mask(SIZE, PANEL, 12)
    draw.drop_shadow(image, mask, (0, 3), 4, 0.6)
    body = draw.vertical_gradient(*SIZE, [(0.0, P.PARCHMENT), (1.0, P.PARCHMENT_DARK)])
    draw.paint(image, mask, body)
    # Mottled paper: a faint blurred noise.
    noise = draw.canvas(*SIZE)
    draw.stars(noise, (0, 0) + SIZE, 900, 5, brightness=(30, 70), size_max=3)
    grain = noise.getchannel("A").filter(ImageFilter.GaussianBlur(2))
    draw.paint(image, draw.mask_and(grain, mask), P.PARCHMENT_DARK)
    band = draw.rounded_mask(SIZE, (PANEL[0], PANEL[1], PANEL[2], BAND_BOTTOM + 12), 12)
    band.paste(0, (0, BAND_BOTTOM, SIZE[0], SIZE[1]))
    draw.paint(image, band, draw.vertical_gradient(*SIZE, [(0.0, P.TOPBAR_TOP), (0.2, P.TOPBAR_LOW),
                                                           (1.0, P.TOPBAR_LOW)]))
    d = ImageDraw.Draw(image)
    d.line([PANEL[0] + 2, BAND_BOTTOM, PANEL[2] - 3, BAND_BOTTOM], fill=P.GOLD_DARK + (255,), width=1)
    d.line([PANEL[0] + 2, BAND_BOTTOM + 1, PANEL[2] - 3, BAND_BOTTOM + 1], fill=P.GOLD + (255,), width=1)
    scenery.emblem(image, (34, 31), 15)
    # A divider with a diamond between the message and the confirm button.
    for x0, x1 in ((60, 256), (284, 480)):
        d.line([x0, 196, x1, 196], fill=P.GOLD + (255,), width=1)
    d.polygon([(270, 189), (277, 196), (270, 203), (263, 196)], fill=P.GOLD + (255,), outline=P.GOLD_DARK + (255,))
    scenery.gold_frame(image, PANEL, 12)
    scenery.corner_ornaments(image, (PANEL[0] + 2, BAND_BOTTOM + 4, PANEL[2] - 2, PANEL[3] - 2), P.GOLD_DARK, 18)
    return image

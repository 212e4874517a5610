"""Colours and typefaces shared by every image of the launcher.

The login window is a colour-keyed layered window: what its controls draw is
shown opaque, so the images placed on it either are opaque or have a hard
alpha edge (see draw.harden). Their backgrounds match the flat colour of the
login board on the splash (BOARD), so small texts can be drawn opaque and
still sit seamlessly on the splash.
"""

# Night sky of the splash and the progress panels.
SKY_TOP = (10, 18, 44)
SKY_MID = (28, 46, 92)
SKY_LOW = (52, 84, 128)
HORIZON = (222, 150, 82)
MOUNTAIN_FAR = (30, 44, 78)
MOUNTAIN_NEAR = (16, 24, 46)

# Frames and trim.
GOLD_LIGHT = (255, 232, 160)
GOLD = (222, 172, 84)
GOLD_DARK = (128, 84, 30)
BRONZE = (86, 56, 22)
SHADOW = (4, 6, 14)

# The flat board behind the sign-in controls and the top bar of the window.
BOARD = (22, 31, 56)
BOARD_EDGE = (40, 54, 92)
TOPBAR_TOP = (30, 40, 70)
TOPBAR_LOW = (14, 20, 38)
TOPBAR = (20, 28, 52)

# Inputs: a light field that dark text reads well on.
FIELD = (247, 241, 226)
FIELD_TEXT = (60, 40, 20)

# Texts drawn into images.
TEXT_LIGHT = (232, 224, 204)
TEXT_DIM = (150, 160, 186)
LINK = (244, 204, 112)

# The sign-in button and the progress fill.
AMBER_LIGHT = (255, 214, 112)
AMBER = (240, 150, 40)
AMBER_DARK = (170, 84, 16)
CRIMSON = (140, 26, 30)
CRIMSON_DARK = (72, 10, 16)

# The notice pop-up: a parchment body under a dark title band.
PARCHMENT = (248, 238, 214)
PARCHMENT_DARK = (226, 206, 164)

FONT_UI = ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0)
FONT_TITLE_CH = ("/usr/share/fonts/truetype/arphic/ukai.ttc", 0)
FONT_TITLE_EN = ("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", 0)
FONT_UI_EN_BOLD = ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0)
FONT_UI_EN = ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0)

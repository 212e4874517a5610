"""Where the login window puts its controls over the splash (window
coordinates), and the top bar's shading, which the buttons placed on the bar
repeat behind themselves so that they sit on it seamlessly."""
from . import draw
from . import palette as P

SPLASH_SIZE = (960, 640)
PANEL = (232, 96, 946, 638)
NEWS = (247, 151, 630, 541)
BOARD = (630, 158, 930, 532)
TOPBAR = (232, 96, 946, 150)

HOME_BUTTON = (380, 118)
SERVICE_BUTTON = (710, 118)
MIN_BUTTON = (865, 108)
QUIT_BUTTON = (910, 108)


def topbar_shading():
    """The top bar's vertical gradient, TOPBAR's size."""
    return draw.vertical_gradient(TOPBAR[2] - TOPBAR[0], TOPBAR[3] - TOPBAR[1],
                                  [(0.0, P.TOPBAR_TOP), (1.0, P.TOPBAR_LOW)])


def topbar_backdrop(position, size):
    """The part of the top bar under an image of size placed at position (window coordinates)."""
    x, y = position[0] - TOPBAR[0], position[1] - TOPBAR[1]
    return topbar_shading().crop((x, y, x + size[0], y + size[1]))

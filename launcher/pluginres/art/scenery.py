"""The night landscape behind the launcher's panels and the gold frames around them."""
import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from . import draw
from . import palette as P


def night_scene(size, seed, horizon=0.72, moon=(0.3, 0.28), moon_radius=0.1):
    """An opaque landscape of size: sky, moon, stars, clouds and two mountain ridges."""
    width, height = size
    horizon_y = int(height * horizon)
    scene = draw.vertical_gradient(width, height, [
        (0.0, P.SKY_TOP), (0.45, P.SKY_MID), (horizon - 0.06, P.SKY_LOW),
        (horizon + 0.02, draw.mix(P.SKY_LOW, P.HORIZON, 0.55)), (1.0, P.MOUNTAIN_NEAR)])
    # Warm light along the horizon.
    band = Image.new("L", size, 0)
    ImageDraw.Draw(band).ellipse([-width * 0.2, horizon_y - height * 0.12, width * 1.2, horizon_y + height * 0.1],
                                 fill=120)
    draw.paint(scene, band.filter(ImageFilter.GaussianBlur(height * 0.06)), P.HORIZON)
    draw.stars(scene, (0, 0, width, horizon_y - height * 0.08), int(width * height / 1400), seed)
    # The moon with a wide halo.
    mx, my, r = width * moon[0], height * moon[1], max(8, min(width, height) * moon_radius)
    halo = draw.ellipse_mask(size, (mx - r * 3, my - r * 3, mx + r * 3, my + r * 3))
    draw.paint(scene, halo.filter(ImageFilter.GaussianBlur(r * 1.2)).point(lambda v: v // 3), (150, 180, 255))
    disc = draw.ellipse_mask(size, (mx - r, my - r, mx + r, my + r))
    face = draw.vertical_gradient(width, height, [(0.0, (255, 250, 232)), (1.0, (214, 222, 240))])
    draw.paint(scene, disc, face)
    # Soft shading on the moon's face.
    shade = draw.ellipse_mask(size, (mx - r * 0.55, my - r * 1.15, mx + r * 1.45, my + r * 0.85))
    draw.paint(scene, ImageChops.multiply(disc, shade).point(lambda v: v // 5), (120, 130, 170))
    # Thin clouds drifting over the sky.
    clouds = Image.new("L", size, 0)
    cd = ImageDraw.Draw(clouds)
    for i, (cx, cy, cw) in enumerate([(0.18, 0.42, 0.3), (0.62, 0.3, 0.38), (0.86, 0.5, 0.26), (0.42, 0.55, 0.3)]):
        x, y, w = cx * width, cy * height, cw * width
        cd.ellipse([x - w / 2, y - height * 0.025, x + w / 2, y + height * 0.025], fill=70 + 10 * i)
    draw.paint(scene, clouds.filter(ImageFilter.GaussianBlur(height * 0.02)), (170, 190, 230))
    # Two ridges: far and blue, near and dark.
    far = draw.polygon_mask(size, draw.mountain_ridge(width, height, horizon_y + height * 0.02, height * 0.16,
                                                      seed + 1))
    draw.paint(scene, far, draw.vertical_gradient(width, height, [(0.0, P.MOUNTAIN_FAR),
                                                                  (1.0, P.MOUNTAIN_NEAR)]))
    near = draw.polygon_mask(size, draw.mountain_ridge(width, height, horizon_y + height * 0.12, height * 0.1,
                                                       seed + 2, 0.5))
    draw.paint(scene, near, P.MOUNTAIN_NEAR)
    draw.paint(scene, draw.vignette(size, 0.7), P.SHADOW)
    return scene


def gold_frame(image, box, radius, width=3):
    """A bevelled gold rim along the inside of box."""
    size = image.size
    draw.paint(image, draw.ring_mask(size, box, radius, width + 1), P.BRONZE)
    inner = (box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1)
    rim = draw.vertical_gradient(size[0], size[1], [(0.0, P.GOLD_LIGHT), (0.5, P.GOLD), (1.0, P.GOLD_DARK)])
    draw.paint(image, draw.ring_mask(size, inner, max(0, radius - 1), width - 1), rim)


def corner_ornaments(image, box, colour=P.GOLD, length=26):
    """Gold filigree in the four corners of box: an L-shaped bar with a diamond."""
    layer = draw.canvas(*image.size)
    d = ImageDraw.Draw(layer)
    x0, y0, x1, y1 = box
    for cx, cy, sx, sy in ((x0, y0, 1, 1), (x1, y0, -1, 1), (x0, y1, 1, -1), (x1, y1, -1, -1)):
        ox, oy = cx + sx * 5, cy + sy * 5
        d.line([ox, oy, ox + sx * length, oy], fill=colour + (255,), width=2)
        d.line([ox, oy, ox, oy + sy * length], fill=colour + (255,), width=2)
        dx, dy = ox + sx * 7, oy + sy * 7
        d.polygon([(dx, dy - 4), (dx + 4, dy), (dx, dy + 4), (dx - 4, dy)], fill=P.GOLD_LIGHT + (255,))
    image.alpha_composite(layer)


def framed_panel(image, box, radius, seed, shadow=True, **scene_options):
    """A landscape panel with a drop shadow and a gold frame, laid onto image."""
    size = image.size
    mask = draw.rounded_mask(size, box, radius)
    if shadow:
        draw.drop_shadow(image, mask, (0, 4), 8, 0.75)
    scene = draw.canvas(*size)
    panel = night_scene((box[2] - box[0], box[3] - box[1]), seed, **scene_options)
    scene.paste(panel, (box[0], box[1]))
    draw.paint(image, mask, scene)
    gold_frame(image, box, radius)
    corner_ornaments(image, (box[0] + 2, box[1] + 2, box[2] - 2, box[3] - 2))


def emblem(image, centre, radius):
    """The Tessaria crest: a gold ring around an eight-pointed star."""
    size = image.size
    cx, cy = centre
    outer = draw.ellipse_mask(size, (cx - radius, cy - radius, cx + radius, cy + radius))
    draw.glow(image, outer, P.GOLD, radius * 0.35, 0.6)
    gold = draw.vertical_gradient(size[0], size[1], [(0.0, P.GOLD_LIGHT), (1.0, P.GOLD_DARK)])
    gold_patch = draw.canvas(*size)
    gold_patch.paste(draw.vertical_gradient(int(radius * 2) + 2, int(radius * 2) + 2,
                                            [(0.0, P.GOLD_LIGHT), (0.5, P.GOLD), (1.0, P.GOLD_DARK)]),
                     (int(cx - radius), int(cy - radius)))
    draw.paint(image, outer, gold_patch)
    inner_r = radius * 0.8
    inner = draw.ellipse_mask(size, (cx - inner_r, cy - inner_r, cx + inner_r, cy + inner_r))
    draw.paint(image, inner, P.CRIMSON_DARK)
    points = []
    for i in range(16):
        angle = math.pi * i / 8 - math.pi / 2
        r = inner_r * (0.92 if i % 2 == 0 else 0.36)
        if i % 4 == 2:
            r = inner_r * 0.62
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    star = draw.polygon_mask(size, points)
    draw.paint(image, star, gold)
    core = draw.ellipse_mask(size, (cx - radius * 0.14, cy - radius * 0.14, cx + radius * 0.14, cy + radius * 0.14))
    draw.paint(image, core, (255, 250, 230))

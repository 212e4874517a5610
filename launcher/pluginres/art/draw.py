"""Small drawing operations on RGBA images: gradients, rounded shapes drawn
with supersampling, glows, texts with a gradient face, and the finishing
steps the launcher's windows need."""
import math
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SUPERSAMPLE = 4


def font(spec, size):
    path, index = spec
    return ImageFont.truetype(path, size, index=index)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def canvas(width, height, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (width, height), colour)


def vertical_gradient(width, height, stops):
    """An opaque image whose colour runs through stops [(position 0..1, rgb), ...] top to bottom."""
    column = Image.new("RGB", (1, height))
    pixels = column.load()
    for y in range(height):
        t = y / max(1, height - 1)
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if p0 <= t <= p1:
                pixels[0, y] = mix(c0, c1, (t - p0) / max(1e-6, p1 - p0))
                break
        else:
            pixels[0, y] = stops[-1][1] if t > stops[-1][0] else stops[0][1]
    return column.resize((width, height)).convert("RGBA")


def horizontal_gradient(width, height, stops):
    return vertical_gradient(height, width, stops).transpose(Image.Transpose.ROTATE_90).transpose(
        Image.Transpose.FLIP_TOP_BOTTOM)


def shape_mask(size, painter):
    """An L mask of size drawn by painter(draw, scale) at SUPERSAMPLE times the size, then reduced."""
    width, height = size
    big = Image.new("L", (width * SUPERSAMPLE, height * SUPERSAMPLE), 0)
    painter(ImageDraw.Draw(big), SUPERSAMPLE)
    return big.resize(size, Image.Resampling.LANCZOS)


def rounded_mask(size, box, radius):
    def paint(d, s):
        d.rounded_rectangle([box[0] * s, box[1] * s, box[2] * s - 1, box[3] * s - 1], radius * s, fill=255)
    return shape_mask(size, paint)


def ellipse_mask(size, box):
    def paint(d, s):
        d.ellipse([box[0] * s, box[1] * s, box[2] * s - 1, box[3] * s - 1], fill=255)
    return shape_mask(size, paint)


def polygon_mask(size, points):
    def paint(d, s):
        d.polygon([(x * s, y * s) for x, y in points], fill=255)
    return shape_mask(size, paint)


def paint(base, mask, fill):
    """Lays fill (an RGB(A) colour or an image of base's size) over base through mask."""
    if isinstance(fill, tuple):
        layer = Image.new("RGBA", base.size, fill if len(fill) == 4 else fill + (255,))
    else:
        layer = fill
    alpha = ImageChops.multiply(layer.getchannel("A"), mask)
    layer = layer.copy()
    layer.putalpha(alpha)
    base.alpha_composite(layer)


def ring_mask(size, box, radius, width):
    outer = rounded_mask(size, box, radius)
    inner = rounded_mask(size, (box[0] + width, box[1] + width, box[2] - width, box[3] - width),
                         max(0, radius - width))
    return ImageChops.subtract(outer, inner)


def glow(base, mask, colour, blur, strength=1.0):
    """A soft halo of colour around the shape of mask."""
    halo = mask.filter(ImageFilter.GaussianBlur(blur))
    if strength != 1.0:
        halo = halo.point(lambda v: min(255, int(v * strength)))
    paint(base, halo, colour)


def drop_shadow(base, mask, offset, blur, opacity):
    shifted = Image.new("L", base.size, 0)
    shifted.paste(mask, offset)
    shadow = shifted.filter(ImageFilter.GaussianBlur(blur)).point(lambda v: int(v * opacity))
    paint(base, shadow, (0, 0, 0))


def text_size(text, face):
    left, top, right, bottom = face.getbbox(text)
    return right - left, bottom - top, left, top


def text_mask(size, xy, text, face, anchor="la", stroke=0, spacing=0):
    """An L mask with text drawn at xy; spacing adds pixels between letters."""
    mask = Image.new("L", size, 0)
    d = ImageDraw.Draw(mask)
    if not spacing:
        d.text(xy, text, font=face, fill=255, anchor=anchor, stroke_width=stroke, stroke_fill=255)
        return mask
    total = sum(face.getlength(ch) for ch in text) + spacing * (len(text) - 1)
    x, y = xy
    if anchor[0] == "m":
        x -= total / 2
    for ch in text:
        d.text((x, y), ch, font=face, fill=255, anchor="l" + anchor[1], stroke_width=stroke, stroke_fill=255)
        x += face.getlength(ch) + spacing
    return mask


def fancy_text(base, xy, text, face, top, bottom, outline=None, outline_width=0, shadow=None,
               glow_colour=None, glow_blur=0, anchor="la", spacing=0):
    """Text with a vertical gradient face, an optional outline, drop shadow and glow."""
    size = base.size
    face_mask = text_mask(size, xy, text, face, anchor, 0, spacing)
    box = face_mask.getbbox()
    if box is None:
        return
    if glow_colour:
        glow(base, text_mask(size, xy, text, face, anchor, max(1, outline_width), spacing), glow_colour, glow_blur)
    if shadow:
        dx, dy, colour = shadow
        shadow_mask = text_mask(size, (xy[0] + dx, xy[1] + dy), text, face, anchor, outline_width, spacing)
        paint(base, shadow_mask, colour)
    if outline:
        paint(base, text_mask(size, xy, text, face, anchor, outline_width, spacing), outline)
    gradient = canvas(*size)
    band = vertical_gradient(size[0], box[3] - box[1], [(0.0, top), (1.0, bottom)])
    gradient.paste(band, (0, box[1]))
    paint(base, face_mask, gradient)


def plain_text(base, xy, text, face, colour, anchor="la"):
    ImageDraw.Draw(base).text(xy, text, font=face, fill=colour, anchor=anchor)


def stars(base, box, count, seed, brightness=(120, 255), size_max=1.6):
    """Scattered stars inside box; a few larger ones get a soft glint."""
    rng = random.Random(seed)
    layer = canvas(*base.size)
    d = ImageDraw.Draw(layer)
    for _ in range(count):
        x = rng.uniform(box[0], box[2])
        y = rng.uniform(box[1], box[3]) ** 1.0
        level = rng.randint(*brightness)
        r = rng.uniform(0.4, size_max)
        colour = (255, 248, 225, level) if rng.random() < 0.7 else (200, 220, 255, level)
        d.ellipse([x - r, y - r, x + r, y + r], fill=colour)
    base.alpha_composite(layer.filter(ImageFilter.GaussianBlur(0.4)))
    glints = canvas(*base.size)
    g = ImageDraw.Draw(glints)
    for _ in range(max(1, count // 40)):
        x, y = rng.uniform(box[0], box[2]), rng.uniform(box[1], box[3])
        length = rng.uniform(4, 9)
        g.line([x - length, y, x + length, y], fill=(255, 246, 220, 150), width=1)
        g.line([x, y - length, x, y + length], fill=(255, 246, 220, 150), width=1)
    base.alpha_composite(glints.filter(ImageFilter.GaussianBlur(0.6)))


def mountain_ridge(width, height, base_y, amplitude, seed, roughness=0.55):
    """Points of a ridge line (midpoint displacement) across width, closed along the bottom."""
    rng = random.Random(seed)
    steps = 64
    heights = [0.0] * (steps + 1)
    heights[0], heights[steps] = rng.uniform(-1, 1), rng.uniform(-1, 1)
    span, scale = steps, 1.0
    while span > 1:
        half = span // 2
        for i in range(half, steps, span):
            heights[i] = (heights[i - half] + heights[i + half]) / 2 + rng.uniform(-scale, scale)
        span, scale = half, scale * roughness
    points = [(i * width / steps, base_y - h * amplitude) for i, h in enumerate(heights)]
    return points + [(width, height), (0, height)]


def vignette(size, strength):
    """An L mask, dark towards the corners, for darkening the edges of a panel."""
    width, height = size
    small = Image.new("L", (64, 64))
    px = small.load()
    for y in range(64):
        for x in range(64):
            dx, dy = (x - 31.5) / 31.5, (y - 31.5) / 31.5
            px[x, y] = int(max(0.0, min(1.0, (math.hypot(dx, dy) - 0.55) / 0.8)) * 255 * strength)
    return small.resize(size, Image.Resampling.BICUBIC)


def _backdrop(size, background):
    if isinstance(background, tuple):
        return Image.new("RGBA", size, background + (255,))
    return background.convert("RGBA").copy()


def harden(image, background, threshold=96):
    """Makes every pixel opaque or fully transparent: pixels at least threshold
    opaque are composed over background (a colour or an image of the same
    size) and made opaque, the rest cleared. The colour-keyed login window
    cannot show partial transparency."""
    opaque = _backdrop(image.size, background)
    opaque.alpha_composite(image)
    alpha = image.getchannel("A").point(lambda v: 255 if v >= threshold else 0)
    result = opaque.copy()
    result.putalpha(alpha)
    return clear_transparent(result)


def clear_transparent(image):
    """Fully transparent pixels become (0, 0, 0, 0), the launcher's key for cut-out
    pixels; opaque pure black, which would read as that key, becomes a near-black."""
    pixels = image.load()
    width, height = image.size
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixels[x, y]
            if a == 0:
                pixels[x, y] = (0, 0, 0, 0)
            elif r == 0 and g == 0 and b == 0:
                pixels[x, y] = (6, 5, 4, a)
    return image


def opaque(image, background):
    """image composed over a flat background: fully opaque."""
    result = _backdrop(image.size, background)
    result.alpha_composite(image)
    return clear_transparent(result)


def mask_and(a, b):
    """The product of two L masks."""
    return ImageChops.multiply(a, b)

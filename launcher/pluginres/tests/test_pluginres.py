"""Checks the drawn pluginres folder (TESSARIA_PLUGINRES_DIR) against what the
launcher loads: every name is there as a 32-bit PNG at the size its window
needs, the images for the colour-keyed login window have no soft edges and
no holes, every image path in the text table exists, and the font is a plain
TrueType file."""
import csv
import os
import unittest

from PIL import Image

FOLDER = os.environ.get("TESSARIA_PLUGINRES_DIR", "")

# Names the launcher's code uses directly, with the size its layout needs
# (None: any size).
FIXED = {
    "start1_ch.png": (960, 640), "start1_en.png": (960, 640),
    "start2.png": None, "start3.png": None, "texiao.png": None, "loadBK.png": None,
    "progressBk.png": None, "progress.png": None, "progressBk1.png": None, "progress1.png": None,
    "min_o.png": None, "min_n.png": None, "min_d.png": None,
    "quit_o.png": None, "quit_n.png": None, "quit_d.png": None,
    "board_check.png": (14, 14), "icon_tick_1.png": (14, 14),
    "img_input_decorate_1.png": (64, 39), "img_input_decorate_2.png": (64, 39),
    "board_input.png": None, "icon_pulldown.png": None,
    "btn_member_acc_ch_h.png": None, "btn_did_read_ch_h.png": None,
    "policy_img.png": (130, 23), "bg_popup.png": None,
    "btn_login_s.png": (147, 54), "btn_login_h.png": (147, 54), "btn_login_p.png": (147, 54),
}

# Text numbers whose texts name image files, and the size the layout gives them.
IMAGE_TEXTS = {3: (105, 16), 9: (105, 16), 19: (244, 82), 33: (244, 82), 34: (244, 82),
               20: None, 21: None, 22: None, 23: None, 24: None, 25: None, 26: None, 27: None,
               63: None, 64: None, 65: None}
COLUMNS = ("Name", "ENName", "TWName")


def load(name):
    with Image.open(os.path.join(FOLDER, name)) as image:
        image.load()
        copy = image.copy()
        copy.format = image.format
    return copy


def table():
    with open(os.path.join(FOLDER, "pebblet_ui_def_back.csv"), encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    return {int(row["No"]): row for row in rows[1:]}


def image_texts():
    """(text number, column, file name under pluginres/) for every image named by the table."""
    found = []
    rows = table()
    for number in IMAGE_TEXTS:
        for column in COLUMNS:
            path = rows[number][column]
            prefix = "./pluginres/"
            found.append((number, column, path[len(prefix):] if path.startswith(prefix) else path))
    return found


def alphas(image):
    return set(image.getchannel("A").getdata())


def opaque_black(image):
    return sum(1 for r, g, b, a in image.getdata() if a and not (r or g or b))


@unittest.skipUnless(FOLDER, "TESSARIA_PLUGINRES_DIR names the drawn folder")
class PluginresTest(unittest.TestCase):
    def test_every_fixed_name_is_a_32_bit_png_of_its_size(self):
        for name, size in FIXED.items():
            with self.subTest(name=name):
                image = load(name)
                self.assertEqual(image.format, "PNG")
                self.assertEqual(image.mode, "RGBA")
                if size:
                    self.assertEqual(image.size, size)

    def test_every_image_the_table_names_exists_at_its_size(self):
        for number, column, name in image_texts():
            with self.subTest(text=number, column=column):
                self.assertFalse(name.startswith(("/", "..")), name)
                image = load(name)
                self.assertEqual(image.mode, "RGBA")
                if IMAGE_TEXTS[number]:
                    self.assertEqual(image.size, IMAGE_TEXTS[number])

    def test_progress_images_fit_their_bars(self):
        # The bar is 295 (domestic) or 495 (overseas) wide and 43 high; the fill
        # is drawn at (2, 2) inside the track.
        for track, fill, width in (("progressBk1.png", "progress1.png", 295), ("progressBk.png", "progress.png", 495)):
            with self.subTest(track=track):
                t, f = load(track), load(fill)
                self.assertLessEqual(t.size[0], width)
                self.assertLessEqual(t.size[1], 43 - 20)  # the caption takes the rows from 20 down
                self.assertLessEqual(f.size[0] + 4, t.size[0])
                self.assertLessEqual(f.size[1] + 4, t.size[1])

    def test_progress_backgrounds_hold_the_bar(self):
        # The bar sits at (230, 135) of the background, 43 high.
        for name, width in (("start3.png", 295), ("start2.png", 495)):
            with self.subTest(name=name):
                image = load(name)
                self.assertGreaterEqual(image.size[0], 230 + width)
                self.assertGreaterEqual(image.size[1], 135 + 43)
                self.assertEqual(image.getpixel((230 + width // 2, 150))[3], 255)

    def test_pop_up_holds_its_buttons(self):
        image = load("bg_popup.png")
        close, confirm = load("quit_n.png"), load("btn_login_s.png")
        self.assertGreaterEqual(image.size[0], 491 + close.size[0])
        self.assertGreaterEqual(image.size[1], 211 + confirm.size[1])
        self.assertEqual(image.getpixel((270, 150))[3], 255)

    def test_splash_is_transparent_around_an_opaque_panel(self):
        for name in ("start1_ch.png", "start1_en.png"):
            with self.subTest(name=name):
                image = load(name)
                self.assertEqual(image.getpixel((5, 600))[3], 0)
                self.assertEqual(image.getpixel((955, 5))[3], 0)
                # Behind the news page, the sign-in board and the window buttons.
                for point in ((400, 300), (780, 380), (880, 120)):
                    self.assertEqual(image.getpixel(point)[3], 255, point)

    def test_images_of_the_colour_keyed_window_have_hard_edges(self):
        # The login window shows what its controls draw opaque: a soft edge
        # would be drawn dark (premultiplied) or blended with the key colour.
        keyed = [n for n in FIXED if n.startswith(("progress", "min_", "quit_", "board_", "img_input",
                                                   "btn_member", "btn_did", "btn_policy", "icon_tick",
                                                   "policy_img"))]
        keyed += [name for _, _, name in image_texts()]
        for name in keyed:
            with self.subTest(name=name):
                self.assertLessEqual(alphas(load(name)), {0, 255})

    def test_button_images_have_no_pixel_of_the_key_colour(self):
        # The image buttons cut out black (the key of premultiplied transparent
        # pixels): an opaque black pixel would become a hole.
        names = [n for n in FIXED if not n.startswith(("start", "texiao", "loadBK", "bg_popup"))]
        names += [name for _, _, name in image_texts()]
        for name in names:
            with self.subTest(name=name):
                self.assertEqual(opaque_black(load(name)), 0)

    def test_nothing_uses_the_windows_key_colours(self):
        # Magenta is the login window's key, white the progress bar's.
        for name in os.listdir(FOLDER):
            if not name.endswith(".png"):
                continue
            with self.subTest(name=name):
                colours = {(r, g, b) for r, g, b, a in load(name).getdata() if a == 255}
                self.assertNotIn((255, 0, 255), colours)
                if name.startswith("progress"):
                    self.assertNotIn((255, 255, 255), colours)

    def test_font_is_a_truetype_file_with_its_licence(self):
        with open(os.path.join(FOLDER, "font", "heiti.ttf"), "rb") as f:
            self.assertEqual(f.read(4), b"\x00\x01\x00\x00")
        from PIL import ImageFont
        face = ImageFont.truetype(os.path.join(FOLDER, "font", "heiti.ttf"), 14)
        self.assertEqual(face.getname()[0], "WenQuanYi Micro Hei")
        self.assertGreater(face.getlength("泰萨利亚"), 40)
        with open(os.path.join(FOLDER, "font", "heiti-copyright.txt"), encoding="utf-8") as f:
            self.assertIn("Apache-2.0", f.read())


if __name__ == "__main__":
    unittest.main()

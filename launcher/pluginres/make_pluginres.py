#!/usr/bin/python3
"""Makes the launcher's "pluginres" folder: every image the launcher loads,
its font and its text table.

    make_pluginres.py <output folder> [--contact-sheet <png>]

Needs Debian's Pillow (python3-pil) and fontTools (python3-fonttools) and the
font packages fonts-wqy-microhei, fonts-arphic-ukai and fonts-dejavu-core.
Nothing third-party is kept in the repository: the font file is taken from
fonts-wqy-microhei at build time (see README.md for its licence).
"""
import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art import buttons, controls, popup, splash  # noqa: E402
from art.catalogue import LANGUAGES  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_SOURCE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
FONT_LICENCE = "/usr/share/doc/fonts-wqy-microhei/copyright"


def images():
    """Every image by its file name under pluginres/."""
    made = {
        "start1_ch.png": lambda: splash.splash("ch"),
        "start1_en.png": lambda: splash.splash("en"),
        "start3.png": lambda: splash.progress_background("ch"),
        "start2.png": lambda: splash.progress_background("en"),
        "loadBK.png": splash.load_backdrop,
        "texiao.png": splash.sparkle,
        "progressBk1.png": lambda: controls.progress_track(295),
        "progress1.png": lambda: controls.progress_fill(291),
        "progressBk.png": lambda: controls.progress_track(495),
        "progress.png": lambda: controls.progress_fill(491),
        "board_check.png": controls.check_box,
        "icon_tick_1.png": controls.tick,
        "board_input.png": controls.input_board,
        "icon_pulldown.png": controls.pulldown_arrow,
        "img_input_decorate_1.png": lambda: controls.input_decoration("right"),
        "img_input_decorate_2.png": lambda: controls.input_decoration("left"),
        "policy_img.png": controls.policy_button,
        "bg_popup.png": popup.popup_background,
    }
    for name, image in list(controls.labels().items()) + list(controls.policy_links().items()):
        made[name] = (lambda image=image: image)
    for kind in ("min", "quit"):
        for state in buttons.STATES:
            made["%s_%s.png" % (kind, state)] = (lambda kind=kind, state=state: buttons.window_button(kind, state))
    for state in ("s", "h", "p"):
        made["btn_login_%s.png" % state] = (lambda state=state: buttons.confirm(state))
    for language in LANGUAGES:
        for state in buttons.STATES:
            for kind in ("home", "service"):
                made["btn_%s_%s_%s.png" % (kind, language, state)] = (
                    lambda kind=kind, language=language, state=state: buttons.top_link(kind, language, state))
            made["btn_start_%s_%s.png" % (language, state)] = (
                lambda language=language, state=state: buttons.sign_in(language, state))
        for state in ("n", "h"):
            made["btn_register_%s_%s.png" % (language, state)] = (
                lambda language=language, state=state: buttons.register(language, state))
        for kind in ("question", "password"):
            made["btn_mode_%s_%s.png" % (kind, language)] = (
                lambda kind=kind, language=language: controls.mode_switch(kind, language))
    return made


def write_font(folder):
    """font/heiti.ttf: the first face of WenQuanYi Micro Hei as a plain TrueType file."""
    from fontTools.ttLib import TTCollection
    os.makedirs(os.path.join(folder, "font"), exist_ok=True)
    collection = TTCollection(FONT_SOURCE)
    collection.fonts[0].save(os.path.join(folder, "font", "heiti.ttf"))
    shutil.copyfile(FONT_LICENCE, os.path.join(folder, "font", "heiti-copyright.txt"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--contact-sheet")
    parser.add_argument("--preview", help="folder for mock-ups of the windows made from the images")
    parser.add_argument("--no-font", action="store_true", help="skip the font (for quick looks at the images)")
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    # Images of an earlier drawing that are no longer made must not linger.
    for name in os.listdir(args.folder):
        if name.endswith(".png"):
            os.remove(os.path.join(args.folder, name))
    drawn = {}
    for name, make in sorted(images().items()):
        image = make()
        if image.mode != "RGBA":
            raise SystemExit("%s: drawn as %s, not RGBA" % (name, image.mode))
        image.save(os.path.join(args.folder, name))
        drawn[name] = image
    shutil.copyfile(os.path.join(HERE, "pebblet_ui_def_back.csv"),
                    os.path.join(args.folder, "pebblet_ui_def_back.csv"))
    if not args.no_font:
        write_font(args.folder)
    if args.contact_sheet:
        from art.contact_sheet import contact_sheet
        contact_sheet(drawn).save(args.contact_sheet)
    if args.preview:
        from art.preview import previews
        os.makedirs(args.preview, exist_ok=True)
        for name, image in previews(drawn).items():
            image.save(os.path.join(args.preview, name))
    print("pluginres: %d images in %s" % (len(drawn), args.folder))


if __name__ == "__main__":
    main()

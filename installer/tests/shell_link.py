"""Reads what a Windows shortcut (.lnk, the Shell Link format) starts: the
target path, the working folder, the arguments and the icon."""
import struct

HAS_ID_LIST = 0x1
HAS_LINK_INFO = 0x2
HAS_NAME = 0x4
HAS_RELATIVE_PATH = 0x8
HAS_WORKING_DIR = 0x10
HAS_ARGUMENTS = 0x20
HAS_ICON_LOCATION = 0x40
IS_UNICODE = 0x80
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


class ShellLink:
    def __init__(self):
        self.target = ""
        self.working_dir = ""
        self.arguments = ""
        self.icon = ""


def _c_string(data, at, encoding):
    end = data.index(b"\0", at)
    return data[at:end].decode(encoding)


def _utf16_string(data, at):
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le")


def read(path, ansi="gbk"):
    """The shortcut at path; ValueError when it is not one."""
    data = open(path, "rb").read()
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 0x4C or data[4:20] != LINK_CLSID:
        raise ValueError(f"{path} is not a shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    link = ShellLink()
    at = 76
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if flags & HAS_LINK_INFO:
        size, header_size, info_flags, _, local_offset = struct.unpack_from("<5I", data, at)
        if info_flags & 1:  # a volume and a local base path
            if header_size >= 0x24:
                unicode_offset = struct.unpack_from("<I", data, at + 28)[0]
                link.target = _utf16_string(data, at + unicode_offset)
            else:
                link.target = _c_string(data, at + local_offset, ansi)
        at += size
    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            if flags & IS_UNICODE:
                strings[flag] = data[at:at + 2 * count].decode("utf-16-le")
                at += 2 * count
            else:
                strings[flag] = data[at:at + count].decode(ansi)
                at += count
    # Counts include a terminating zero in some writers' files.
    link.working_dir = strings.get(HAS_WORKING_DIR, "").rstrip("\0")
    link.arguments = strings.get(HAS_ARGUMENTS, "").rstrip("\0")
    link.icon = strings.get(HAS_ICON_LOCATION, "").rstrip("\0")
    return link

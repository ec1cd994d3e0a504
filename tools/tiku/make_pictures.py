#!/usr/bin/env python3
"""Draws the PNG case materials of the sample banks (banks/pictures/*.png).

Each picture is a small table with a title, a few lines of text before and
after it, drawn in the Chinese font the program itself uses on Linux
(WenQuanYi Micro Hei) through the system's FreeType library, and written as a
PNG with nothing but the standard library (zlib and struct).

    python3 tools/tiku/make_pictures.py [banks/pictures]

The pictures pane of the practice and test screens is about 800 pixels wide and
scrolls vertically, so every picture is at most 780 pixels wide.
"""
import ctypes
import ctypes.util
import os
import struct
import sys
import zlib

FONT_CANDIDATES = [
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
]

WIDTH = 760
MARGIN = 16
WHITE = (255, 255, 255)
INK = (34, 34, 34)
TITLE_INK = (20, 45, 100)
GRID = (110, 110, 110)
HEAD_FILL = (226, 234, 244)
TOTAL_FILL = (246, 246, 238)


# ---------------------------------------------------------------- FreeType


class FT_Generic(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("finalizer", ctypes.c_void_p)]


class FT_BBox(ctypes.Structure):
    _fields_ = [(n, ctypes.c_long) for n in ("xMin", "yMin", "xMax", "yMax")]


class FT_FaceRec(ctypes.Structure):
    _fields_ = [
        ("num_faces", ctypes.c_long), ("face_index", ctypes.c_long),
        ("face_flags", ctypes.c_long), ("style_flags", ctypes.c_long),
        ("num_glyphs", ctypes.c_long), ("family_name", ctypes.c_char_p),
        ("style_name", ctypes.c_char_p), ("num_fixed_sizes", ctypes.c_int),
        ("available_sizes", ctypes.c_void_p), ("num_charmaps", ctypes.c_int),
        ("charmaps", ctypes.c_void_p), ("generic", FT_Generic), ("bbox", FT_BBox),
        ("units_per_EM", ctypes.c_ushort), ("ascender", ctypes.c_short),
        ("descender", ctypes.c_short), ("height", ctypes.c_short),
        ("max_advance_width", ctypes.c_short), ("max_advance_height", ctypes.c_short),
        ("underline_position", ctypes.c_short), ("underline_thickness", ctypes.c_short),
        ("glyph", ctypes.c_void_p), ("size", ctypes.c_void_p), ("charmap", ctypes.c_void_p),
    ]


class FT_Size_Metrics(ctypes.Structure):
    _fields_ = [("x_ppem", ctypes.c_ushort), ("y_ppem", ctypes.c_ushort),
                ("x_scale", ctypes.c_long), ("y_scale", ctypes.c_long),
                ("ascender", ctypes.c_long), ("descender", ctypes.c_long),
                ("height", ctypes.c_long), ("max_advance", ctypes.c_long)]


class FT_SizeRec(ctypes.Structure):
    _fields_ = [("face", ctypes.c_void_p), ("generic", FT_Generic), ("metrics", FT_Size_Metrics)]


class FT_Vector(ctypes.Structure):
    _fields_ = [("x", ctypes.c_long), ("y", ctypes.c_long)]


class FT_Bitmap(ctypes.Structure):
    _fields_ = [("rows", ctypes.c_uint), ("width", ctypes.c_uint), ("pitch", ctypes.c_int),
                ("buffer", ctypes.POINTER(ctypes.c_ubyte)), ("num_grays", ctypes.c_ushort),
                ("pixel_mode", ctypes.c_ubyte), ("palette_mode", ctypes.c_ubyte),
                ("palette", ctypes.c_void_p)]


class FT_GlyphSlotRec(ctypes.Structure):
    _fields_ = [("library", ctypes.c_void_p), ("face", ctypes.c_void_p), ("next", ctypes.c_void_p),
                ("glyph_index", ctypes.c_uint), ("generic", FT_Generic),
                ("metrics", ctypes.c_long * 8), ("linearHoriAdvance", ctypes.c_long),
                ("linearVertAdvance", ctypes.c_long), ("advance", FT_Vector),
                ("format", ctypes.c_uint), ("bitmap", FT_Bitmap),
                ("bitmap_left", ctypes.c_int), ("bitmap_top", ctypes.c_int)]


FT_LOAD_RENDER = 1 << 2


class Font:
    def __init__(self, path):
        name = ctypes.util.find_library("freetype") or "libfreetype.so.6"
        self.ft = ctypes.CDLL(name)
        self.lib = ctypes.c_void_p()
        if self.ft.FT_Init_FreeType(ctypes.byref(self.lib)):
            raise RuntimeError("FreeType does not start")
        self.face = ctypes.c_void_p()
        if self.ft.FT_New_Face(self.lib, path.encode(), ctypes.c_long(0), ctypes.byref(self.face)):
            raise RuntimeError("cannot open font " + path)
        self.size = None
        self.cache = {}

    def set_size(self, px):
        if self.size != px:
            self.ft.FT_Set_Pixel_Sizes(self.face, ctypes.c_uint(0), ctypes.c_uint(px))
            self.size = px

    def ascender(self, px):
        self.set_size(px)
        face = ctypes.cast(self.face, ctypes.POINTER(FT_FaceRec)).contents
        size = ctypes.cast(face.size, ctypes.POINTER(FT_SizeRec)).contents
        return size.metrics.ascender // 64

    def glyph(self, ch, px):
        key = (ch, px)
        if key not in self.cache:
            self.set_size(px)
            if self.ft.FT_Load_Char(self.face, ctypes.c_ulong(ord(ch)), ctypes.c_int(FT_LOAD_RENDER)):
                raise RuntimeError("no glyph for %r" % ch)
            face = ctypes.cast(self.face, ctypes.POINTER(FT_FaceRec)).contents
            slot = ctypes.cast(face.glyph, ctypes.POINTER(FT_GlyphSlotRec)).contents
            bm = slot.bitmap
            rows = []
            for r in range(bm.rows):
                start = r * bm.pitch
                rows.append(bytes(bm.buffer[start:start + bm.width]))
            self.cache[key] = (slot.bitmap_left, slot.bitmap_top, slot.advance.x // 64, rows)
        return self.cache[key]

    def width(self, text, px):
        return sum(self.glyph(ch, px)[2] for ch in text)


# ---------------------------------------------------------------- canvas


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = bytearray(bytes(WHITE) * (width * height))

    def fill(self, x0, y0, x1, y1, colour):
        row = bytes(colour) * (x1 - x0)
        for y in range(max(0, y0), min(self.h, y1)):
            i = (y * self.w + x0) * 3
            self.px[i:i + len(row)] = row

    def hline(self, x0, x1, y, colour):
        self.fill(x0, y, x1 + 1, y + 1, colour)

    def vline(self, x, y0, y1, colour):
        self.fill(x, y0, x + 1, y1 + 1, colour)

    def text(self, font, x, baseline, text, px, colour, bold=False):
        for ch in text:
            left, top, advance, rows = font.glyph(ch, px)
            for dx in ((0, 1) if bold else (0,)):
                for r, line in enumerate(rows):
                    y = baseline - top + r
                    if not 0 <= y < self.h:
                        continue
                    for c, a in enumerate(line):
                        if a == 0:
                            continue
                        xx = x + left + c + dx
                        if not 0 <= xx < self.w:
                            continue
                        i = (y * self.w + xx) * 3
                        for k in range(3):
                            self.px[i + k] = (self.px[i + k] * (255 - a) + colour[k] * a) // 255
            x += advance

    def png(self):
        raw = bytearray()
        stride = self.w * 3
        for y in range(self.h):
            raw.append(0)
            raw += self.px[y * stride:(y + 1) * stride]

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- layout


def wrap(font, text, px, width):
    """Breaks a line of Chinese text by width: any Chinese character may end a
    line, a run of digits or Latin letters stays whole, and a closing
    punctuation mark never starts a line."""
    tokens, i = [], 0
    while i < len(text):
        j = i + 1
        if text[i].isascii() and text[i].isalnum():
            while j < len(text) and text[j].isascii() and (text[j].isalnum() or text[j] == "."):
                j += 1
        tokens.append(text[i:j])
        i = j
    lines, line = [], ""
    for tok in tokens:
        if line and font.width(line + tok, px) > width and tok not in "，。；：、）”":
            lines.append(line)
            line = ""
        line += tok
    if line:
        lines.append(line)
    return lines


def draw_picture(font, spec):
    body_px, title_px = 15, 18
    line_h = 24
    row_h = 28
    inner = WIDTH - 2 * MARGIN

    intro = [l for p in spec.get("intro", []) for l in wrap(font, p, body_px, inner)]
    notes = [l for p in spec.get("notes", []) for l in wrap(font, p, body_px, inner)]
    rows = spec["rows"]
    height = (MARGIN + 30 + len(intro) * line_h + 8 + (len(rows) + 1) * row_h + 10 +
              len(notes) * line_h + MARGIN)
    cv = Canvas(WIDTH, height)

    asc_t = font.ascender(title_px)
    title_w = font.width(spec["title"], title_px)
    y = MARGIN
    cv.text(font, (WIDTH - title_w) // 2, y + asc_t, spec["title"], title_px, TITLE_INK, bold=True)
    y += 30

    asc = font.ascender(body_px)
    for l in intro:
        cv.text(font, MARGIN, y + asc, l, body_px, INK)
        y += line_h
    y += 8

    widths = spec["widths"]
    scale = inner / sum(widths)
    xs = [MARGIN]
    for w in widths:
        xs.append(xs[-1] + round(w * scale))
    xs[-1] = MARGIN + inner
    top = y
    all_rows = [spec["columns"]] + rows
    for r, cells in enumerate(all_rows):
        y0 = top + r * row_h
        fill = HEAD_FILL if r == 0 else TOTAL_FILL if cells[0] in ("合计", "合　计") else None
        if fill:
            cv.fill(xs[0], y0, xs[-1], y0 + row_h, fill)
        for c, text in enumerate(cells):
            if not text:
                continue
            tw = font.width(text, body_px)
            align = "center" if r == 0 else spec["align"][c]
            if align == "right":
                x = xs[c + 1] - 8 - tw
            elif align == "center":
                x = (xs[c] + xs[c + 1] - tw) // 2
            else:
                x = xs[c] + 8
            cv.text(font, x, y0 + (row_h - body_px) // 2 + asc - 1, text, body_px, INK, bold=(r == 0))
    bottom = top + len(all_rows) * row_h
    for r in range(len(all_rows) + 1):
        cv.hline(xs[0], xs[-1], top + r * row_h, GRID)
    for x in xs:
        cv.vline(x, top, bottom, GRID)
    y = bottom + 10

    for l in notes:
        cv.text(font, MARGIN, y + asc, l, body_px, INK)
        y += line_h
    return cv.png()


# ---------------------------------------------------------------- the pictures

PICTURES = {
    "sw-ch3-fixed-asset.png": {
        "title": "甲公司生产设备有关资料",
        "intro": [
            "甲公司为增值税一般纳税人。2022年12月，甲公司购入一台需要安装的生产设备，"
            "取得增值税专用发票，有关资料如下（金额单位：万元）：",
        ],
        "columns": ["项　目", "内　容"],
        "widths": [1, 1],
        "align": ["left", "left"],
        "rows": [
            ["设备买价（增值税专用发票注明）", "200"],
            ["增值税进项税额", "26"],
            ["运输费（不含增值税）", "3"],
            ["安装调试费（不含增值税）", "7"],
            ["达到预定可使用状态的日期", "2022年12月25日"],
            ["预计使用年限", "5年"],
            ["预计净残值", "10"],
            ["折旧方法", "双倍余额递减法"],
        ],
        "notes": [
            "2024年12月31日，甲公司将该设备出售，开具增值税专用发票注明价款100万元、"
            "增值税税额13万元，款项已收存银行；另以银行存款支付清理费用1万元（不考虑增值税）。",
            "该设备未计提减值准备，假定不考虑其他因素。",
        ],
    },
    "sw-ch4-balances.png": {
        "title": "甲公司2023年12月31日有关科目余额表",
        "intro": ["金额单位：万元"],
        "columns": ["科目名称", "借方余额", "贷方余额"],
        "widths": [2, 1, 1],
        "align": ["left", "right", "right"],
        "rows": [
            ["库存现金", "2", ""],
            ["银行存款", "150", ""],
            ["其他货币资金", "48", ""],
            ["应收账款——A公司", "120", ""],
            ["应收账款——B公司", "", "20"],
            ["坏账准备——应收账款", "", "10"],
            ["原材料", "80", ""],
            ["库存商品", "150", ""],
            ["生产成本", "30", ""],
            ["存货跌价准备", "", "15"],
            ["固定资产", "600", ""],
            ["累计折旧", "", "180"],
            ["固定资产减值准备", "", "20"],
            ["长期借款", "", "300"],
        ],
        "notes": [
            "补充资料：长期借款中有100万元将于2024年6月30日到期，甲公司不能自主地将清偿义务展期；"
            "其余长期借款均于2026年以后到期。",
        ],
    },
    "sw-p2-payroll.png": {
        "title": "甲公司2023年12月职工薪酬分配汇总表",
        "intro": ["金额单位：万元"],
        "columns": ["部门（人员）", "应付工资", "企业负担的社会保险费", "企业负担的住房公积金"],
        "widths": [5, 3, 4, 4],
        "align": ["left", "right", "right", "right"],
        "rows": [
            ["生产车间生产工人", "300", "60", "30"],
            ["生产车间管理人员", "50", "10", "5"],
            ["行政管理部门人员", "100", "20", "10"],
            ["专设销售机构人员", "80", "16", "8"],
            ["合计", "530", "106", "53"],
        ],
        "notes": [
            "补充资料：（1）本月甲公司以自产的一批产品作为非货币性福利发放给行政管理部门人员，"
            "该批产品成本为8万元，不含增值税售价为10万元，适用的增值税税率为13%。",
            "（2）本月实际发放工资530万元，其中代扣个人所得税15万元，代扣职工个人负担的社会保险费"
            "和住房公积金40万元，其余以银行存款支付。",
            "假定不考虑其他因素。",
        ],
    },
}


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "banks", "pictures")
    font_path = next((p for p in FONT_CANDIDATES if os.path.exists(p)), None)
    if not font_path:
        sys.exit("no Chinese font found (install fonts-wqy-microhei)")
    font = Font(font_path)
    os.makedirs(out_dir, exist_ok=True)
    for name, spec in PICTURES.items():
        path = os.path.join(out_dir, name)
        with open(path, "wb") as f:
            f.write(draw_picture(font, spec))
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()

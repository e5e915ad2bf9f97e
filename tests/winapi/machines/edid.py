# Prints the EDID of a fixture monitor as one line of upper-case hex, for its H: edid= line: "panel" or "split".
import sys

def maker_id(letters):  # three letters of 5 bits each, 1 for A, big-endian
    packed = 0
    for c in letters:
        packed = packed << 5 | (ord(c) - ord('A') + 1)
    return bytes([packed >> 8, packed & 0xff])

def text(tag, s):  # a display descriptor: 00 00 00 tag 00, 13 bytes of text, a line feed and spaces when shorter
    data = s.encode('ascii')
    if len(data) < 13:
        data += b'\n'
    return bytes([0, 0, 0, tag, 0]) + data.ljust(13, b' ')[:13]

def timing(clock_khz, h, h_blank, h_front, h_sync, v, v_blank, v_front, v_sync, w_mm, h_mm):
    c = clock_khz // 10
    return bytes([c & 0xff, c >> 8,
                  h & 0xff, h_blank & 0xff, (h >> 8) << 4 | h_blank >> 8,
                  v & 0xff, v_blank & 0xff, (v >> 8) << 4 | v_blank >> 8,
                  h_front & 0xff, h_sync & 0xff, (v_front & 0xf) << 4 | v_sync & 0xf,
                  (h_front >> 8) << 6 | (h_sync >> 8) << 4 | (v_front >> 4) << 2 | v_sync >> 4,
                  w_mm & 0xff, h_mm & 0xff, (w_mm >> 8) << 4 | h_mm >> 8,
                  0, 0, 0x18])  # no border; digital separate sync, both negative

def base(maker, product, serial, week, year, version, fields, established, descriptors):
    b = bytes([0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0]) + maker_id(maker)
    b += product.to_bytes(2, 'little') + serial.to_bytes(4, 'little') + bytes([week, year - 1990, 1, version])
    b += fields + established + bytes([1, 1] * 8)  # no standard timings
    for d in descriptors:
        b += d
    b += bytes([0])  # no extension block
    assert len(b) == 127
    return b + bytes([-sum(b) & 0xff])

# A 14-inch eDP laptop panel that names itself only in its two data strings, maker then part.
panel = base('AUO', 0x1E3D, 0, 1, 2019, 4,
             bytes([0xa5, 31, 17, 0x78, 0x02]) +  # DisplayPort, 8 bits a colour; 31 x 17 cm; gamma 2.2; RGB
             bytes([0xee, 0x95, 0xa3, 0x54, 0x4c, 0x99, 0x26, 0x0f, 0x50, 0x54]),  # chromaticity
             bytes([0, 0, 0]),
             [timing(148500, 1920, 280, 88, 44, 1080, 45, 4, 5, 309, 174),
              bytes([0, 0, 0, 0x10, 0]) + bytes(13),  # dummy descriptor
              text(0xfe, 'AUO'),
              text(0xfe, 'B140UAN02.1')])

# A 15-inch VGA monitor whose 14-character name runs from one monitor name descriptor into the next.
split = base('GSM', 0x4B39, 0x01010101, 12, 2003, 3,
             bytes([0x0e, 30, 23, 0x78, 0xea]) +  # analog; 30 x 23 cm; gamma 2.2; DPMS, RGB colour, GTF
             bytes([0xc9, 0xaf, 0xa0, 0x57, 0x49, 0x9b, 0x26, 0x10, 0x48, 0x4c]),
             bytes([0x21, 0x08, 0x00]),  # 640x480, 800x600 and 1024x768 at 60 Hz
             [timing(65000, 1024, 320, 24, 136, 768, 38, 3, 6, 304, 228),
              bytes([0, 0, 0, 0xfd, 0, 56, 75, 30, 61, 14, 0, 0x0a]) + b' ' * 6,  # 56-75 Hz, 30-61 kHz, 140 MHz
              text(0xfc, 'FLATRON L1510'),
              text(0xfc, 'S')])

edids = {'panel': panel, 'split': split}
if len(sys.argv) != 2 or sys.argv[1] not in edids:
    sys.exit('usage: edid.py panel|split')
print(edids[sys.argv[1]].hex().upper())

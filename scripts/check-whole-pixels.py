#!/usr/bin/env python3
"""Checks a screenshot of the game in full screen against the frame the game showed.

    check-whole-pixels.py SCREEN.xwd FRAME.png

SCREEN.xwd is the whole X screen (xwd -root); FRAME.png the game's frame as the headless
runner wrote it. The frame must appear at the largest whole-number scale that fits the
screen, centred, each of its pixels a square of that size in its exact colour, with black
all around. Exit status 0 when it does; otherwise a line says where it does not.
"""
import struct
import sys
import zlib


def read_xwd(path):
    data = open(path, 'rb').read()
    header = struct.unpack('>25I', data[:100])
    header_size, width, height, byte_order = header[0], header[4], header[5], header[7]
    bytes_per_line, colours = header[12], header[19]
    # Some servers state 24 bits per pixel for pixels stored in 32: the line length tells.
    if bytes_per_line < 4 * width:
        sys.exit('screen: %d bytes per line for %d pixels, not 32-bit pixels'
                 % (bytes_per_line, width))
    start = header_size + 12 * colours
    order = '<' if byte_order == 0 else '>'
    rows = []
    for y in range(height):
        row = struct.unpack_from('%s%dI' % (order, width), data, start + y * bytes_per_line)
        rows.append([p & 0xFFFFFF for p in row])
    return width, height, rows


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit('%s: not a PNG file' % path)
    pos, idat = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour_type = struct.unpack('>IIBB', body[:10])
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    if depth != 8 or colour_type not in (2, 6):
        sys.exit('%s: only 8-bit RGB or RGBA is read here' % path)
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, line = line[0], bytearray(line[1:])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                line[i] = (line[i] + paeth(a, b, c)) & 255
        rows.append([(line[x * channels] << 16) | (line[x * channels + 1] << 8)
                     | line[x * channels + 2] for x in range(width)])
        previous = line
    return width, height, rows


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    screen_w, screen_h, screen = read_xwd(sys.argv[1])
    frame_w, frame_h, frame = read_png(sys.argv[2])
    if not any(any(row) for row in frame):
        sys.exit('the frame is all black: it shows nothing to check the scale by')
    scale = min(screen_w // frame_w, screen_h // frame_h)
    if scale < 1:
        sys.exit('the frame does not fit the screen')
    left, top = (screen_w - frame_w * scale) // 2, (screen_h - frame_h * scale) // 2
    black = [0] * screen_w
    for y in range(screen_h):
        if top <= y < top + frame_h * scale:
            source = frame[(y - top) // scale]
            expected = [0] * left + [c for c in source for _ in range(scale)]
            expected += [0] * (screen_w - len(expected))
        else:
            expected = black
        if screen[y] != expected:
            x = next(i for i in range(screen_w) if screen[y][i] != expected[i])
            sys.exit('screen pixel (%d, %d) is %06X where the frame at scale %d from (%d, %d) '
                     'puts %06X' % (x, y, screen[y][x], scale, left, top, expected[x]))
    print('every pixel of the %dx%d frame is a %dx%d square, the frame centred at (%d, %d)'
          % (frame_w, frame_h, scale, scale, left, top))


main()

#!/usr/bin/env python3
"""Checks a screenshot of the game in full screen for whole pixels.

    check-whole-pixels.py SCREEN.xwd WIDTHxHEIGHT

SCREEN.xwd is the whole X screen (xwd -root); WIDTHxHEIGHT the size of the game's frame. The
frame must appear at the largest whole-number scale that fits the screen, centred, each of
its pixels a square of that size in one colour, reaching the edges of its place (the game
fills its whole frame), with black all around. Exit status 0 when it does; otherwise a line
says where it does not.
"""
import struct
import sys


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


def main():
    if len(sys.argv) != 3 or 'x' not in sys.argv[2]:
        sys.exit(__doc__)
    screen_w, screen_h, screen = read_xwd(sys.argv[1])
    frame_w, frame_h = (int(n) for n in sys.argv[2].split('x'))
    scale = min(screen_w // frame_w, screen_h // frame_h)
    if scale < 1:
        sys.exit('the frame does not fit the screen')
    left, top = (screen_w - frame_w * scale) // 2, (screen_h - frame_h * scale) // 2
    right, bottom = left + frame_w * scale, top + frame_h * scale
    for y in range(screen_h):
        for x in range(screen_w):
            inside = left <= x < right and top <= y < bottom
            if not inside and screen[y][x] != 0:
                sys.exit('screen pixel (%d, %d) is %06X outside the frame\'s place (%d, %d)-(%d, %d)'
                         % (x, y, screen[y][x], left, top, right, bottom))
            if inside:
                corner = screen[top + (y - top) // scale * scale][left + (x - left) // scale * scale]
                if screen[y][x] != corner:
                    sys.exit('screen pixel (%d, %d) is %06X, not the %06X of its %dx%d square'
                             % (x, y, screen[y][x], corner, scale, scale))
    edges = [screen[top][left:right], screen[bottom - 1][left:right],
             [screen[y][left] for y in range(top, bottom)],
             [screen[y][right - 1] for y in range(top, bottom)]]
    if not all(any(edge) for edge in edges):
        sys.exit('the picture does not reach every edge of (%d, %d)-(%d, %d): another scale?'
                 % (left, top, right, bottom))
    print('every pixel of the %dx%d frame is a %dx%d square, the frame centred at (%d, %d)'
          % (frame_w, frame_h, scale, scale, left, top))


main()

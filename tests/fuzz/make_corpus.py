#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into corpus/<target>/."""
from pathlib import Path


def crc(data):
    c = 0xFFFF
    for b in data:
        c ^= b
        for _ in range(8):
            c = (c >> 1) ^ 0xA001 if c & 1 else c >> 1
    return bytes([c & 0xFF, c >> 8])


def closed(frame):
    return bytes(frame) + crc(frame)


def fresh_image():
    img = bytearray(112)
    img[0:40] = b"\xff" * 40
    img[40], img[41], img[42], img[43], img[44] = 0xF0, 1, 25, 16, 0xF0
    img[110] = 1
    return bytes(img)


def varied_image():
    img = bytearray((i * 37 + 11) & 0xFF for i in range(112))
    img[40], img[41], img[42], img[43], img[44] = 0x0F, 10, 50, 64, 0xF0
    img[45:109] = bytes(n % 13 for n in range(64))
    img[109], img[110], img[111] = 1, 30, 1
    return bytes(img)


def write_frames(address, img):
    f1 = closed(bytes([address, 0x21, 46]) + img[0:45] + bytes([address]))
    f2 = closed(bytes([address, 0x22, 30]) + img[45:75])
    f3 = closed(bytes([address, 0x23, 36]) + img[75:112])
    return [f1, f2, f3]


READ_REQUEST = closed(b"\xaa\x20")


def chunks(*parts, gap=10):
    """Stream chunks for fuzz_frames: [control][gap ms][bytes]. Control bit 7 expires first,
    bit 6 closes the chunk with its CRC (set for whole frames), bits 0..5 are the length."""
    out = b""
    for p in parts:
        expire = isinstance(p, tuple)
        data, g = (p[0], p[1]) if expire else (p, gap)
        whole = len(data) >= 4 and data[-2:] == crc(data[:-2])
        out += bytes([len(data) | (0x80 if expire else 0) | (0x40 if whole else 0), g]) + data
    return out


def main():
    root = Path(__file__).resolve().parent / "corpus"
    seeds = {
        "fuzz_config": {
            "fresh-image": fresh_image(),
            "varied-image": varied_image(),
            "refused-time": fresh_image()[:40] + b"\x0f\xf5" + fresh_image()[42:],
            "unknown-codes": b"\xab" * 112,
            "read-reply": bytes([5, 0x20, 114]) + varied_image() + b"\x00\x00\x00",
        },
        "fuzz_frames": {
            # options, address, image seed, then chunks
            "write-then-read": bytes([0, 1, 0])
            + chunks(*write_frames(1, varied_image()), READ_REQUEST),
            "split-reply": bytes([4, 20, 3, 9])
            + chunks(READ_REQUEST, b"\x01\x02\x03", (b"", 200)),
            "address-change": bytes([8, 9, 1, 4])
            + chunks(closed(b"\x01\x05\x00\x64\x00\x05"), write_frames(5, fresh_image())[0][:20],
                     (write_frames(5, fresh_image())[0][20:], 150)),
            "write-cut-by-address-change": bytes([0, 1, 2])
            + chunks(write_frames(1, varied_image())[0], closed(b"\x01\x05\x00\x64\x00\x05"),
                     *write_frames(5, varied_image())[1:]),
            "ack-every-frame": bytes([3, 1, 7])
            + chunks(*write_frames(1, fresh_image())[1:], *write_frames(1, fresh_image())),
        },
        # ops: 0 read, 1 write, 2 change, 3 tick, 4 bytes, 5 reply, 6 ack, 7 data, 8 other,
        # 9 port failed, 10 open fails, 11 send fails, 12/13 address texts, 14 port setting,
        # 15 encode toggle, 16 plant (site: 0 send, 1 readAll, 2 decode, 3 encode, 4 notify;
        # event: 0 tick, 1 data, 2 other, 3 port failed, 4 read, 5 write, 6 change, 7 ack,
        # 8 reply)
        "fuzz_link": {
            "read-reply": bytes([0, 5, 9, 1]),
            "write-ack": bytes([1, 6, 1]),
            "read-timeout": bytes([0, 3, 3, 3, 3]),
            "write-timeout": bytes([1, 9, 3, 3, 3]),
            "change": bytes([13, 1, 2, 12, 2, 2]),
            "nested": bytes([16, 4, 4, 16, 0, 7, 16, 2, 0, 1, 6, 1, 5, 9, 1, 3, 3, 3, 3]),
            "port-trouble": bytes([10, 0, 11, 1, 14, 5, 2, 0, 14, 1, 0, 0, 9, 15, 3, 1]),
        },
    }
    for target, files in seeds.items():
        d = root / target
        d.mkdir(parents=True, exist_ok=True)
        for name, data in files.items():
            (d / name).write_bytes(data)


if __name__ == "__main__":
    main()

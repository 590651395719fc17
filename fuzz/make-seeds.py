#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus: small valid tables and
dictionaries, each behind the harness parameters that select them. Run it
again after changing a harness's input layout.

With --default-data DIR it also takes the default data's smallest tables
from DIR, which holds what the data tool made of data/src:
    contactdata bundle --sources data/src -o DIR/cd.bin     (and cd.manifest)
    contactdata build pinyin SMALL.tsv -o DIR/small.pinyin  (a few lines of
        data/src/pinyin.tsv: U+4E00..U+4E13 and U+9FA0..U+9FA5)
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    d = os.path.join(HERE, 'corpus', target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data)


def region(offset, length, sel=0):
    # sel 0: the harness takes offset and length as they are (when in range)
    return struct.pack('<Bii', sel, offset, length)


def keyed(records, keysize):
    out = b''
    for key, text in records:
        k = struct.pack('<i', key) if keysize == 4 else bytes(key)
        out += k + text.encode() + b'\r\n'
    return out


AREA = keyed([(10, '北京'), (13, '十三'), (21, '上海'), (-5, 'negative')], 4)
CARD = keyed([((7, 0), '移动全球通'), ((7, 1), '移动神州行'), ((1, 0), 'card')], 2)
CITY = keyed([((0, 5), '广州'), ((3, 255), '深圳'), ((0, 0), '')], 2)


def haoduan(records):
    out = b''
    for seg, city, flag, card in records:
        v = (seg << 26) | (city << 16) | (flag << 8) | card
        out += v.to_bytes(5, 'big')
    return out


HAO = haoduan([(0, 5, 0, 7), (1, 1023, 1, 7), (2, 5, 255, 1), (380, 0, 0, 1), (9999, 5, 0, 7)])


def keyed_seeds():
    pad = b'\x00' * 16
    f = pad + AREA + CARD + CITY
    a, c, t = 16, 16 + len(AREA), 16 + len(AREA) + len(CARD)
    for i, (code, card, city, number) in enumerate([
            (10, (7, 0), (0, 5), b'010'), (13, (7, 1), (3, 255), b' 21'),
            (21, (1, 0), (0, 0), b'-5'), (99, (9, 9), (9, 9), b'99999999999')]):
        head = struct.pack('<i', code) + bytes(card) + bytes(city)
        head += bytes([len(number)]) + number + bytes([0x00])
        head += region(a, len(AREA)) + region(c, len(CARD)) + region(t, len(CITY))
        put('keyed', 'tables-%d' % i, head + f)
    # regions longer than the file, a record without line end
    last = AREA[:-2]
    head = struct.pack('<i', -5) + b'\x07\x00\x00\x05' + b'\x03010' + b'\x00'
    head += region(0, len(last) + 100, 0x40) + region(0, 4) + region(0, 0)
    put('keyed', 'no-line-end', head + last)
    # lengths whose buffer size would wrap: nothing is read
    head = struct.pack('<i', 10) + b'\x07\x00\x00\x05' + b'\x03010' + b'\x00'
    head += region(16, 0, 0x3F) + region(a, 3, 0x3F) + region(t, len(CITY))
    put('keyed', 'wrapping-length', head + f)


def haoduan_seeds():
    pad = b'\x00' * 8
    f = pad + HAO + CARD + CITY
    h, c, t = 8, 8 + len(HAO), 8 + len(HAO) + len(CARD)
    for i, number in enumerate([b'1380000', b'1380001', b'1380002', b'1380380', b'1389999', b'138', b'13800',
                                b'138-123']):
        head = bytes([len(number)]) + number + bytes([0x08]) + struct.pack('<ii', 7, 9)
        head += region(h, len(HAO)) + region(h, 10) + region(c, len(CARD)) + region(t, len(CITY))
        put('haoduan', 'tables-%d' % i, head + f)
    # two tables, the second asked for; a region with left-over bytes
    head = b'\x071380001' + bytes([0x29]) + struct.pack('<ii', 7, 9)
    head += region(h, 13) + region(h, len(HAO) + 3) + region(c, len(CARD)) + region(t, len(CITY))
    put('haoduan', 'two-tables', head + f)
    head = b'\x071380001' + bytes([0x08]) + struct.pack('<ii', 7, 9)
    head += region(h, 0, 0x3F) + region(h, 10) + region(c, len(CARD)) + region(t, len(CITY))
    put('haoduan', 'wrapping-length', head + f)


def dictionary(base, sections):
    """sections: list of (first code, [readings per character])"""
    count = len(sections)
    index = b''
    data = b''
    offset = 12 + 20 * count
    blocks = []
    for first, chars in sections:
        body = b'\x00' * 6
        for n, readings in enumerate(chars):
            body += struct.pack('<hB', first + n - base, len(readings))
            for r in readings:
                body += bytes([len(r)]) + r.encode()
        blocks.append((first, len(chars), offset, body))
        offset += len(body)
    for first, n, off, body in blocks:
        index += struct.pack('<iiiii', 0, n, first, first + n - 1, off)
        data += body
    return struct.pack('<iii', 1, base, count) + index + data


EXAMPLE = bytes.fromhex('01000000004e000001000000000000000200000000 4e0000014e000020000000'.replace(' ', '')
                        + '000000000000' + '000001027969' + '010002' + '0464696e67' + '057a68656e67')


def pinyin_seeds():
    def head(offset, length, extra=0x4E01, sel=0):
        return region(offset, length, sel) + struct.pack('<i', extra)
    put('pinyin', 'example', head(0, len(EXAMPLE)) + EXAMPLE)
    put('pinyin', 'example-offset', head(5, len(EXAMPLE)) + b'\xAA' * 5 + EXAMPLE)
    d = dictionary(0x4E00, [(0x4E00, [['yi'], ['ding', 'zheng'], [], ['a', 'b', 'c', 'd']]),
                            (0x5000, [['ni'], ['hao', 'hǎo']]),
                            (0x9FA0, [[''], ['lüe']])])
    put('pinyin', 'three-sections', head(0, len(d), 0x5001) + d)
    put('pinyin', 'cut-short', head(0, len(d), 0x9FA1, 0x20) + d[:len(d) - 9])
    put('pinyin', 'rejected', head(0, 12) + struct.pack('<iii', 1, 0, 10000))


def pinyin_check_seeds():
    """Whole dictionaries, no parameters: the model against the reader."""
    put('pinyin_check', 'example', EXAMPLE)
    d = dictionary(0x4E00, [(0x4E00, [['yi'], ['ding', 'zheng'], [], ['a', 'b', 'c', 'd']]),
                            (0x5000, [['ni'], ['hao', 'hǎo']]),
                            (0x9FA0, [[''], ['lüe']])])
    put('pinyin_check', 'three-sections', d)
    # Two overlapping ranges under a wider, later one: the first of the two answers the shared codes.
    d = dictionary(0x4E00, [(0x4E10, [['b%d' % i] for i in range(5)]),
                            (0x4E12, [['c%d' % i] for i in range(7)]),
                            (0x4E00, [['a%d' % i] for i in range(33)])])
    put('pinyin_check', 'overlap-under-wider', d)
    # A data offset inside the index: the reader parses those bytes.
    d = bytearray(dictionary(0x4E00, [(0x4E00, [['yi']]), (0x4E01, [['er']])]))
    struct.pack_into('<i', d, 12 + 20 + 16, 14)
    put('pinyin_check', 'data-in-index', bytes(d))
    # The file ends inside the index: the last whole entry reaches to the end.
    idx = struct.pack('<iiiii', 0, 9, 0x30, 0x38, 12) + struct.pack('<iiiii', 0, 1, 0x40, 0x40, 12)
    put('pinyin_check', 'index-cut', struct.pack('<iii', 1, 0x30, 3) + idx)
    # Sections that share their data: alternating offsets, distinct ranges.
    count = 16
    data_at = 12 + 20 * count
    body = b'\x00' * 6 + b''.join(struct.pack('<hB', n, 1) + b'\x02ab' for n in range(40))
    end = data_at + len(body)
    idx = b''.join(struct.pack('<iiiii', 0, 40, 0x100 * i, 0x100 * i + 39, data_at if i % 2 == 0 else end)
                   for i in range(count))
    put('pinyin_check', 'shared-data', struct.pack('<iii', 1, 0, count) + idx + body)


def mutf8_seeds():
    for name, data in [('ascii', b'zhong'), ('cjk', '中文拼音'.encode()), ('four-byte', '😀𠀀'.encode()),
                       ('nul-pair', b'a\xc0\x80b'), ('surrogates', b'\xed\xa0\xbd\xed\xb8\x80'),
                       ('malformed', b'\x80\xc1\xbf\xe0\x80\x80\xf5\xff\xf0\x9f\x98')]:
        put('mutf8', name, data)


def cut_keyed(table, limit):
    """The table up to the last line end within `limit` bytes."""
    end = table.rfind(b'\r\n', 0, limit)
    return table[:end + 2] if end >= 0 else table[:limit]


def default_data_seeds(d):
    with open(os.path.join(d, 'cd.bin'), 'rb') as f:
        bundle = f.read()
    tables = {}
    with open(os.path.join(d, 'cd.manifest')) as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            kind, key, off, length = line.split('\t')
            tables[(kind, int(key))] = bundle[int(off):int(off) + int(length)]
    card = tables[('cardtype', 0)]
    area = cut_keyed(tables[('area', 0)], 1400)
    city = cut_keyed(tables[('city', 0)], 1400)
    hkey, hao = min(((k, t) for (kind, k), t in tables.items() if kind == 'haoduan'), key=lambda kt: len(kt[1]))
    # keyed: the real card-type table, the first records of area and city
    f = area + card + city
    head = struct.pack('<i', 10) + bytes([card[0], card[1]]) + bytes([city[0], city[1]]) + b'\x03010' + b'\x00'
    head += region(0, len(area)) + region(len(area), len(card)) + region(len(area) + len(card), len(city))
    put('keyed', 'default-data', head + f)
    # haoduan: the smallest haoduan table with the card-type table and cities
    f = hao + card + city
    first_seg = ((hao[0] << 8) | hao[1]) >> 2
    number = ('%03d%04d' % (hkey, first_seg)).encode()
    head = bytes([len(number)]) + number + bytes([0x08]) + struct.pack('<ii', hkey, hkey + 1)
    head += region(0, len(hao)) + region(0, 5) + region(len(hao), len(card)) + region(len(hao) + len(card), len(city))
    put('haoduan', 'default-data', head + f)
    # pinyin: two sections built from the default readings
    with open(os.path.join(d, 'small.pinyin'), 'rb') as f:
        dic = f.read()
    put('pinyin', 'default-data', region(0, len(dic)) + struct.pack('<i', 0x4E01) + dic)
    put('pinyin_check', 'default-data', dic)
    # region_check: the default region table
    put('region_check', 'default-data', tables[('region', 0)])
    # words_check: the first words of the default word table
    w = tables[('words', 0)]
    n = struct.unpack('<I', w[8:12])[0]
    pos, count = 12, struct.unpack('<I', w[4:8])[0]
    for _ in range(count):
        pos += 1 + w[pos]
    syllables_end, kept = pos, 0
    while kept < min(n, 40):
        length = w[pos]
        chars = len(w[pos + 1:pos + 1 + length].decode())
        pos += 1 + length + 2 * chars
        kept += 1
    put('words_check', 'default-data', w[:8] + struct.pack('<I', kept) + w[12:pos])
    put('surnames_check', 'default-data', tables[('surnames', 0)])
    put('version_check', 'default-data', tables[('version', 0)])
    put('services_check', 'default-data', tables[('services', 0)])
    # readings_check: the syllables and the first characters of the default readings table
    r = tables[('readings', 0)]
    pos = 12
    for _ in range(struct.unpack('<H', r[6:8])[0]):
        pos += 1 + r[pos]
    for kept in range(40):
        pos += 5 + 2 * r[pos + 4]
    put('readings_check', 'default-data', r[:8] + struct.pack('<I', 40) + r[12:pos])
    # simplified_check: the first records of the default simplified table
    s = tables[('simplified', 0)]
    put('simplified_check', 'default-data', s[:6] + struct.pack('<H', 200) + s[8:8 + 8 * 200])



def region_check_seeds():
    us = bytes([1, 0, 0]) + b'US' + bytes([6]) + '美国'.encode()
    ca = bytes([1, 0, 3]) + b'CA' + bytes([0]) + b'204'
    put('region_check', 'two-records', b'CDRG' + struct.pack('<HH', 1, 2) + us + ca)
    put('region_check', 'no-region', b'CDRG' + struct.pack('<HH', 1, 1) + bytes([0x20, 0x03, 0, 0, 0, 0]))
    put('region_check', 'out-of-order', b'CDRG' + struct.pack('<HH', 1, 3) + us + ca + ca)


def words(syllables, records):
    # records: (word, [syllable index per character])
    out = struct.pack('<III', 1, len(syllables), len(records))
    for s in syllables:
        b = s.encode()
        out += bytes([len(b)]) + b
    for w, idx in records:
        b = w.encode()
        out += bytes([len(b)]) + b + b''.join(struct.pack('<H', i) for i in idx)
    return out


def words_check_seeds():
    syl = ['chóng', 'mén', 'qìng', 'xià']
    put('words_check', 'two-words', words(syl, [('厦门', [3, 1]), ('重庆', [0, 2])]))
    put('words_check', 'supplementary', words(['ā', 'mén'], [('𠀀门', [0, 1])]))
    put('words_check', 'empty', words([], []))
    put('words_check', 'unsorted', words(['a'], [('yx', [0, 0]), ('xy', [0, 0])]))
    put('words_check', 'index-out', words(syl, [('厦门', [3, 9])]))


def text8(s):
    b = s.encode()
    return bytes([len(b)]) + b


def surnames(records):
    # records: (surname, [[syllable per character], ...], reference), in table order
    out = b'CDSN' + struct.pack('<HH', 1, len(records))
    for name, readings, ref in records:
        out += text8(name) + bytes([len(readings)])
        out += b''.join(text8(syl) for reading in readings for syl in reading) + text8(ref)
    return out


def surnames_check_seeds():
    put('surnames_check', 'two', surnames([('万俟', [['mò', 'qí']], '复姓'), ('乐', [['yuè'], ['lè']], '')]))
    put('surnames_check', 'supplementary', surnames([('𠀀', [['ā']], 'r')]))
    put('surnames_check', 'unsorted', surnames([('乐', [['yuè']], ''), ('万俟', [['mò', 'qí']], '')]))


def readings(syllables, records, version=1):
    # records: (code point, [syllable index per reading]), in table order
    out = b'CDRD' + struct.pack('<HHI', version, len(syllables), len(records))
    out += b''.join(text8(s) for s in syllables)
    for code, idx in records:
        out += struct.pack('<IB', code, len(idx)) + b''.join(struct.pack('<H', i) for i in idx)
    return out


def readings_check_seeds():
    syl = ['huì', 'suì', 'fǔ']
    put('readings_check', 'two', readings(syl, [(0x2B5AF, [2]), (0x2CB6C, [0, 1])]))
    put('readings_check', 'syllables-out-of-order', readings(syl, [(0x20000, [1, 0])]))
    put('readings_check', 'unsorted', readings(syl, [(0x2CB6C, [0]), (0x2B5AF, [2])]))
    put('readings_check', 'newer', readings(syl, [(0x20000, [0])], version=2))


def simplified(records, version=1):
    return b'CDTS' + struct.pack('<HH', version, len(records)) + b''.join(struct.pack('<II', t, s) for t, s in records)


def simplified_check_seeds():
    put('simplified_check', 'two', simplified([(0x5340, 0x533A), (0x55AE, 0x5355)]))
    put('simplified_check', 'chain', simplified([(0x3401, 0x5340), (0x5340, 0x533A)]))
    put('simplified_check', 'newer', simplified([(0x5340, 0x533A)], version=2))


def version_check_seeds():
    text = '2026-12-29; libphonenumber 8.13.51'.encode()
    put('version_check', 'short', b'CDVN' + struct.pack('<HH', 1, len(text)) + text)
    put('version_check', 'newer', b'CDVN' + struct.pack('<HH', 2, 3) + b'abc')


def services(records):
    # records: (number, name, reference), in table order
    out = b'CDSV' + struct.pack('<HH', 1, len(records))
    return out + b''.join(text8(n) + text8(name) + text8(ref) for n, name, ref in records)


def services_check_seeds():
    put('services_check', 'two', services([('110', '报警', '特种服务号码'), ('95588', '中国工商银行', '95XXX')]))
    put('services_check', 'longest', services([('116114', '电话导航', 'r')]))
    put('services_check', 'unsorted', services([('95588', 'a', 'r'), ('110', 'b', 'r')]))


def formats_check_seeds():
    def plan(cc, national, trunk, formats):
        b = struct.pack('<HBBH', cc, len(trunk), len(formats), len(national)) + trunk + national
        for leading, pattern, fmt in formats:
            b += struct.pack('<HBB', len(leading), len(pattern), len(fmt)) + leading + pattern + fmt
        return b
    us = plan(1, rb'[2-9]\d{9}', b'1', [(rb'[2-9]', rb'(\d{3})(\d{3})(\d{4})', b'$1-$2-$3')])
    gb = plan(44, rb'[1-9]\d{7,9}', b'0', [(rb'2', rb'(\d{2})(\d{4})(\d{4})', b'$1 $2 $3'),
                                         (b'', rb'(\d{4})(\d{6})', b'$1 $2')])
    areas = struct.pack('<H', 2) + struct.pack('<HB', 10, 2) + struct.pack('<HB', 851, 3)
    put('formats_check', 'two-plans', b'CDFM' + struct.pack('<HH', 1, 2) + us + gb + areas)
    put('formats_check', 'no-area', b'CDFM' + struct.pack('<HH', 1, 1) + plan(800, rb'(?:1|2[0-5])?\d{8}', b'', []) + b'\0\0')
    put('formats_check', 'newer', b'CDFM' + struct.pack('<HH', 2, 1))


keyed_seeds()
services_check_seeds()
haoduan_seeds()
surnames_check_seeds()
version_check_seeds()
formats_check_seeds()
readings_check_seeds()
simplified_check_seeds()
region_check_seeds()
pinyin_seeds()
pinyin_check_seeds()
words_check_seeds()
mutf8_seeds()
if len(sys.argv) == 3 and sys.argv[1] == '--default-data':
    default_data_seeds(sys.argv[2])

#!/usr/bin/env python3
"""Writes the broken-file case tables of the tables the kit reads itself
(region.tsv, words.tsv, surnames.tsv, version.tsv, services.tsv, formats.tsv,
readings.tsv and simplified.tsv beside this script), and
the case table of the mobile ranges (mobile-ranges.tsv):
name<TAB>bytes<TAB>verdict, the bytes the whole region in hex. The data
tool's checker and the kit's parser must both give every case its verdict:
ok (read), error (refused) or newer (a newer layout: skipped).

A name may start with the tool's finding code ("region-name: ..."); the
tool's test then also expects that code. Run it again after changing a case:
    python3 java/test/resources/tables/make-tables.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def u16(v):
    return struct.pack('<H', v)


def u32(v):
    return struct.pack('<I', v)


def text8(s):
    b = s.encode('utf-8', 'surrogatepass') if isinstance(s, str) else s
    return bytes([len(b)]) + b


def write(kind, about, cases):
    with open(os.path.join(HERE, kind + '.tsv'), 'w', encoding='utf-8') as f:
        f.write('# Broken-file cases of the %s table, read by the data tool\'s test and the kit\'s:\n' % kind)
        f.write('# name<TAB>bytes<TAB>verdict (ok, error, or newer: a newer layout, skipped). Made by make-tables.py.\n')
        for line in about:
            f.write('# ' + line + '\n')
        names = set()
        for name, data, verdict in cases:
            assert verdict in ('ok', 'error', 'newer') and name not in names and '\t' not in name, name
            names.add(name)
            f.write('%s\t%s\t%s\n' % (name, ' '.join('%02x' % b for b in data) if len(data) < 200 else data.hex(), verdict))


# ---- region -------------------------------------------------------------------------------------------

def region_table(records, count=None, version=1, magic=b'CDRG'):
    return magic + u16(version) + u16(len(records) if count is None else count) + b''.join(records)


def rrec(cc, leading=b'', region=b'', name=b''):
    if isinstance(name, str):
        name = name.encode('utf-8', 'surrogatepass')
    return u16(cc) + bytes([len(leading)]) + (region or b'\0\0') + bytes([len(name)]) + leading + name


US = rrec(1, region=b'US', name='美国')
CA = rrec(1, b'204', b'CA')


def region_cases():
    many = [rrec(1, region=b'US')] + [rrec(1, b'%04d' % i, b'CA') for i in range(4096)]
    return [
        ('two records', region_table([US, CA]), 'ok'),
        ('a code without region or name (+800)', region_table([rrec(800)]), 'ok'),
        ('region-short-header: 7 bytes', b'CDRG\x01\x00\x01', 'error'),
        ('region-magic: CDRX', region_table([US], magic=b'CDRX'), 'error'),
        ('region-version: layout version 0', region_table([US], version=0), 'error'),
        ('region-newer: layout version 2', region_table([US], version=2), 'newer'),
        ('region-newer: layout version 2, nothing else of it read', region_table([], count=0, version=2) + b'\xff', 'newer'),
        ('region-newer: layout version 65535', region_table([US], version=65535), 'newer'),
        ('region-magic: checked before the version', region_table([US], version=2, magic=b'CDRX'), 'error'),
        ('region-count: no record', region_table([]), 'error'),
        ('4096 records, the most', region_table(many[:4096]), 'ok'),
        ('region-count: 4097 records', region_table(many), 'error'),
        ('region-truncated: a record cut short', region_table([US, CA[:7]], count=2), 'error'),
        ('region-truncated: fewer records than the count', region_table([US], count=2), 'error'),
        ('region-leftover: a byte after the last record', region_table([US]) + b'x', 'error'),
        ('region-country-code: 0', region_table([rrec(0, region=b'US')]), 'error'),
        ('country code 999, the largest', region_table([rrec(999)]), 'ok'),
        ('region-country-code: 1000', region_table([rrec(1000)]), 'error'),
        ('8 leading digits, the most', region_table([US, rrec(1, b'20412345', b'CA')]), 'ok'),
        ('region-leading: 9 leading digits', region_table([US, rrec(1, b'204123456', b'CA')]), 'error'),
        ('region-leading: a letter among the digits', region_table([US, rrec(1, b'2a4', b'CA')]), 'error'),
        ('region-letters: lower case', region_table([rrec(1, region=b'uS')]), 'error'),
        ('region-letters: one letter and a zero byte', region_table([rrec(1, region=b'U\0')]), 'error'),
        ('a name of 192 bytes, the longest', region_table([rrec(1, region=b'US', name='美' * 64)]), 'ok'),
        ('region-name: 193 bytes', region_table([rrec(1, region=b'US', name='美' * 64 + 'a')]), 'error'),
        ('region-name: not UTF-8', region_table([rrec(1, region=b'US', name=b'\xff')]), 'error'),
        ('region-name: a surrogate in 3 bytes', region_table([rrec(1, region=b'US', name=b'\xed\xa0\x80')]), 'error'),
        ('region-name: an overlong form', region_table([rrec(1, region=b'US', name=b'\xc1\xa1')]), 'error'),
        ('region-name: a C0 control (U+0001)', region_table([rrec(1, region=b'US', name='美\x01国')]), 'error'),
        ('region-name: a TAB', region_table([rrec(1, region=b'US', name='美\t国')]), 'error'),
        ('region-name: DEL', region_table([rrec(1, region=b'US', name='美\x7f')]), 'error'),
        ('region-name: a C1 control (U+0085)', region_table([rrec(1, region=b'US', name='美\x85国')]), 'error'),
        ('region-name: a C1 control (U+009F)', region_table([rrec(1, region=b'US', name='\x9f')]), 'error'),
        ('a no-break space (U+00A0) right after the C1 controls', region_table([rrec(1, region=b'US', name='美\xa0国')]), 'ok'),
        ('a supplementary character in a name', region_table([rrec(1, region=b'US', name='\U00020000')]), 'ok'),
        ('region-order: country codes out of order', region_table([rrec(7), rrec(2)]), 'error'),
        ('region-order: no main record first', region_table([CA]), 'error'),
        ('region-order: leading digits repeated', region_table([US, CA, CA]), 'error'),
        ('region-order: leading digits out of order', region_table([US, rrec(1, b'226', b'CA'), CA]), 'error'),
        ('region-order: a code that begins with another', region_table([rrec(1), rrec(12)]), 'error'),
    ]


# ---- words --------------------------------------------------------------------------------------------

def words_table(syllables, words, version=1, count=None, wcount=None):
    out = u32(version) + u32(len(syllables) if count is None else count) + u32(len(words) if wcount is None else wcount)
    for s in syllables:
        out += text8(s)
    for w, idx in words:
        out += text8(w) + b''.join(u16(i) for i in idx)
    return out


SYL = ['chóng', 'mén', 'qìng', 'xià']
SOUND = [('厦门', [3, 1]), ('重庆', [0, 2])]


def words_cases():
    return [
        ('two words', words_table(SYL, SOUND), 'ok'),
        ('no word at all', words_table([], []), 'ok'),
        ('a word of a supplementary character', words_table(['ā', 'mén'], [('\U00020000门', [0, 1])]), 'ok'),
        ('words-short-header: 11 bytes', words_table([], [])[:11], 'error'),
        ('words-version: layout version 0', words_table(SYL, SOUND, version=0), 'error'),
        ('words-newer: layout version 2', words_table(SYL, SOUND, version=2), 'newer'),
        ('words-newer: layout version 2, nothing else of it read', u32(2) + u32(70000) + u32(9), 'newer'),
        ('words-newer: layout version 2^32 - 1 (unsigned)', words_table(SYL, SOUND, version=0xFFFFFFFF), 'newer'),
        ('65535 syllables, the most', words_table(['a'] * 65535, []), 'ok'),
        ('words-syllable-count: 65536 syllables', words_table(['a'] * 65536, []), 'error'),
        ('words-syllable-truncated: a syllable past the end', words_table(SYL, [])[:16], 'error'),
        ('words-syllable-text: an empty syllable', words_table(['chóng', ''], []), 'error'),
        ('a syllable of 255 bytes, the longest', words_table(['a' * 255], [('xy', [0, 0])]), 'ok'),
        ('words-syllable-text: a space in a syllable', words_table(['a b'], []), 'error'),
        ('a syllable of ! (0x21, the lowest byte)', words_table(['!'], [('xy', [0, 0])]), 'ok'),
        ('words-syllable-text: not UTF-8', words_table([b'\xff'], []), 'error'),
        ('words-word-truncated: a word past the end', words_table(SYL, SOUND)[:-2], 'error'),
        ('words-word-text: not UTF-8', words_table(['a'], [(b'\xff\xfe', [0, 0])]), 'error'),
        ('words-word-text: a control character (U+0001)', words_table(['a'], [('x\x01y', [0, 0, 0])]), 'error'),
        ('words-word-text: a space', words_table(['a'], [('x y', [0, 0, 0])]), 'error'),
        ('a C1 control in a word (only code points below U+0021 are refused)', words_table(['a'], [('x\x85y', [0, 0, 0])]), 'ok'),
        ('words-word-text: starts with #', words_table(['a'], [('#x', [0, 0])]), 'error'),
        ('a word of 16 characters, the longest', words_table(['a'], [('x' * 16, [0] * 16)]), 'ok'),
        ('a word of 16 four-byte characters', words_table(['a'], [('\U00020000' * 16, [0] * 16)]), 'ok'),
        ('words-word-long: 17 characters', words_table(['a'], [('x' * 17, [0] * 17)]), 'error'),
        ('words-word-long: 255 bytes, 255 characters', words_table(['a'], [('x' * 255, [0] * 255)]), 'error'),
        ('words-word-short: one character', words_table(['a'], [('x', [0])]), 'error'),
        ('words-unsorted', words_table(['a'], [('yx', [0, 0]), ('xy', [0, 0])]), 'error'),
        ('words-duplicate', words_table(['a'], [('xy', [0, 0]), ('xy', [0, 0])]), 'error'),
        ('words-syllable-index: past the syllables', words_table(SYL, [('厦门', [3, 4])]), 'error'),
        ('words-missing: fewer words than the count', words_table(SYL, SOUND, wcount=3), 'error'),
        ('words-leftover: a byte after the last word', words_table(SYL, SOUND) + b'\0', 'error'),
    ]


# ---- surnames -----------------------------------------------------------------------------------------

def surnames_table(records, count=None, version=1, magic=b'CDSN'):
    out = magic + u16(version) + u16(len(records) if count is None else count)
    return out + b''.join(records)


def srec(name, readings, ref=''):
    out = text8(name) + bytes([len(readings)])
    for reading in readings:
        out += b''.join(text8(s) for s in reading)
    return out + text8(ref)


SN = [srec('万俟', [['mò', 'qí']], '现代汉语词典 第7版, 万俟 复姓'), srec('乐', [['yuè'], ['lè']], '')]


def surnames_cases():
    many = [srec(chr(0x4E00 + i), [['a']]) for i in range(4097)]
    return [
        ('two surnames', surnames_table(SN), 'ok'),
        ('surnames-short-header: 7 bytes', b'CDSN\x01\x00\x01', 'error'),
        ('surnames-magic: CDSX', surnames_table(SN, magic=b'CDSX'), 'error'),
        ('surnames-version: layout version 0', surnames_table(SN, version=0), 'error'),
        ('surnames-newer: layout version 2', surnames_table(SN, version=2), 'newer'),
        ('surnames-newer: layout version 2, nothing else of it read', surnames_table([], count=0, version=2) + b'\0', 'newer'),
        ('surnames-count: no record', surnames_table([]), 'error'),
        ('4096 surnames, the most', surnames_table(many[:4096]), 'ok'),
        ('surnames-count: 4097 surnames', surnames_table(many), 'error'),
        ('surnames-truncated: fewer records than the count', surnames_table(SN[:1], count=2), 'error'),
        ('surnames-truncated: a reading cut short', surnames_table([srec('乐', [['yuè']])[:-3]]), 'error'),
        ('surnames-leftover: a byte after the last record', surnames_table(SN) + b'\0', 'error'),
        ('surnames-surname: empty', surnames_table([srec('', [[]])]), 'error'),
        ('a surname of 4 characters, the most', surnames_table([srec('司马相如', [['sī', 'mǎ', 'xiàng', 'rú']])]), 'ok'),
        ('a surname of 4 supplementary characters (16 bytes)', surnames_table([srec('\U00020000' * 4, [['a'] * 4])]), 'ok'),
        ('surnames-surname: 5 characters', surnames_table([srec('abcde', [['a'] * 5])]), 'error'),
        ('surnames-surname: 65 bytes (the byte limit, 64, cannot be reached in 4 characters)', surnames_table([srec('a' * 65, [['a'] * 65])]), 'error'),
        ('a surname of ! (U+0021, the lowest)', surnames_table([srec('!', [['a']])]), 'ok'),
        ('a surname starting with # (the kit takes it; no source line can hold it)', surnames_table([srec('#', [['a']])]), 'ok'),
        ('surnames-surname: a space', surnames_table([srec('司 马', [['a', 'b', 'c']])]), 'error'),
        ('surnames-surname: a C0 control', surnames_table([srec('\x01', [['a']])]), 'error'),
        ('surnames-surname: DEL', surnames_table([srec('\x7f', [['a']])]), 'error'),
        ('surnames-surname: a C1 control (U+0085)', surnames_table([srec('\x85', [['a']])]), 'error'),
        ('surnames-surname: a no-break space (U+00A0, invisible)', surnames_table([srec('\xa0', [['a']])]), 'error'),
        ('surnames-surname: a soft hyphen (U+00AD)', surnames_table([srec('乐\xad', [['a', 'b']])]), 'error'),
        ('surnames-surname: a zero-width space (U+200B)', surnames_table([srec('乐\u200b', [['a', 'b']])]), 'error'),
        ('surnames-surname: a direction mark (U+200F)', surnames_table([srec('\u200f', [['a']])]), 'error'),
        ('surnames-surname: a word joiner (U+2060)', surnames_table([srec('\u2060', [['a']])]), 'error'),
        ('surnames-surname: a byte-order mark (U+FEFF)', surnames_table([srec('\ufeff', [['a']])]), 'error'),
        ('surnames-surname: not UTF-8', surnames_table([srec(b'\xe4\xb9', [['a']])]), 'error'),
        ('surnames-surname: a surrogate in 3 bytes', surnames_table([srec(b'\xed\xa0\x80', [['a']])]), 'error'),
        ('surnames-unsorted', surnames_table([SN[1], SN[0]]), 'error'),
        ('surnames-duplicate', surnames_table([SN[1], SN[1]]), 'error'),
        ('surnames-reading-count: no reading', surnames_table([srec('乐', [])]), 'error'),
        ('8 readings, the most', surnames_table([srec('乐', [['a%d' % i] for i in range(8)])]), 'ok'),
        ('surnames-reading-count: 9 readings', surnames_table([srec('乐', [['a%d' % i] for i in range(9)])]), 'error'),
        ('surnames-syllable: empty', surnames_table([srec('乐', [['']])]), 'error'),
        ('a syllable of 32 bytes, the longest', surnames_table([srec('乐', [['a' * 32]])]), 'ok'),
        ('surnames-syllable: 33 bytes', surnames_table([srec('乐', [['a' * 33]])]), 'error'),
        ('a syllable of ! (0x21, the lowest byte)', surnames_table([srec('乐', [['!']])]), 'ok'),
        ('surnames-syllable: a space', surnames_table([srec('乐', [['y e']])]), 'error'),
        ('surnames-syllable: a C0 control', surnames_table([srec('乐', [['y\x1f']])]), 'error'),
        ('a C1 control in a syllable (only bytes below 0x21 are refused)', surnames_table([srec('乐', [['y\x85']])]), 'ok'),
        ('surnames-syllable: not UTF-8', surnames_table([srec('乐', [[b'y\xc3']])]), 'error'),
        ('a reference of 255 bytes, the longest', surnames_table([srec('乐', [['yuè']], '百' * 85)]), 'ok'),
        ('a reference with spaces and a no-break space', surnames_table([srec('乐', [['yuè']], ' a\xa0b ')]), 'ok'),
        ('surnames-reference: a TAB', surnames_table([srec('乐', [['yuè']], 'a\tb')]), 'error'),
        ('surnames-reference: a C1 control', surnames_table([srec('乐', [['yuè']], 'a\x9f')]), 'error'),
        ('surnames-reference: not UTF-8', surnames_table([srec('乐', [['yuè']], b'\xff')]), 'error'),
    ]


# ---- version ------------------------------------------------------------------------------------------

def version_table(text, version=1, length=None, magic=b'CDVN'):
    b = text.encode('utf-8', 'surrogatepass') if isinstance(text, str) else text
    return magic + u16(version) + u16(len(b) if length is None else length) + b


TEXT = '2026-12-29; libphonenumber 8.13.51, CLDR 48, Unihan 17.0'


def version_cases():
    return [
        ('a version text', version_table(TEXT), 'ok'),
        ('one byte, the shortest', version_table('1'), 'ok'),
        ('255 bytes, the longest', version_table('版' * 85), 'ok'),
        ('version-length: 256 bytes', version_table('版' * 85 + 'x'), 'error'),
        ('version-length: no text', version_table(''), 'error'),
        ('version-short-header: 7 bytes', b'CDVN\x01\x00\x01', 'error'),
        ('version-magic: CDVX', version_table(TEXT, magic=b'CDVX'), 'error'),
        ('version-version: layout version 0', version_table(TEXT, version=0), 'error'),
        ('version-newer: layout version 2', version_table(TEXT, version=2), 'newer'),
        ('version-newer: layout version 2, nothing else of it read', version_table('', version=2, length=0) + b'\0\x01', 'newer'),
        ('version-truncated: the text shorter than its length', version_table(TEXT, length=len(TEXT) + 1), 'error'),
        ('version-leftover: a byte after the text', version_table(TEXT) + b'x', 'error'),
        ('version-text: not UTF-8', version_table(b'2026\xff'), 'error'),
        ('version-text: a surrogate in 3 bytes', version_table(b'2026\xed\xa0\x80'), 'error'),
        ('version-text: U+001F', version_table('2026\x1f'), 'error'),
        ('version-text: a TAB', version_table('2026;\tx'), 'error'),
        ('version-text: an LF', version_table('2026\n'), 'error'),
        ('version-text: DEL', version_table('2026\x7f'), 'error'),
        ('version-text: U+0080', version_table('2026\x80'), 'error'),
        ('version-text: U+009F', version_table('2026\x9f'), 'error'),
        ('a no-break space (U+00A0) right after the C1 controls', version_table('2026\xa0x'), 'ok'),
        ('a space inside', version_table('a b'), 'ok'),
        ('version-text: a space at the start', version_table(' 2026'), 'error'),
        ('version-text: a space at the end', version_table('2026 '), 'error'),
        ('version-text: a space alone', version_table(' '), 'error'),
    ]


# ---- services -----------------------------------------------------------------------------------------

def services_table(records, count=None, version=1, magic=b'CDSV'):
    return magic + u16(version) + u16(len(records) if count is None else count) + b''.join(records)


def vrec(number, name='中国工商银行', ref='95XXX 全国统一客户服务号码'):
    return text8(number) + text8(name) + text8(ref)


SV = [vrec('110', '报警', '特种服务号码'), vrec('95588')]


def services_cases():
    many = [vrec('%d' % (100000 + i), 'a', 'r') for i in range(4097)]
    return [
        ('two numbers', services_table(SV), 'ok'),
        ('services-short-header: 7 bytes', b'CDSV\x01\x00\x01', 'error'),
        ('services-magic: CDSX', services_table(SV, magic=b'CDSX'), 'error'),
        ('services-version: layout version 0', services_table(SV, version=0), 'error'),
        ('services-newer: layout version 2', services_table(SV, version=2), 'newer'),
        ('services-newer: layout version 2, nothing else of it read', services_table([], count=0, version=2) + b'\0', 'newer'),
        ('services-count: no record', services_table([]), 'error'),
        ('4096 numbers, the most', services_table(many[:4096]), 'ok'),
        ('services-count: 4097 numbers', services_table(many), 'error'),
        ('services-truncated: fewer records than the count', services_table(SV[:1], count=2), 'error'),
        ('services-truncated: a name cut short', services_table([vrec('110')[:6]]), 'error'),
        ('services-truncated: no reference', services_table([text8('110') + text8('报警')]), 'error'),
        ('services-leftover: a byte after the last record', services_table(SV) + b'\0', 'error'),
        ('services-unsorted', services_table([SV[1], SV[0]]), 'error'),
        ('services-unsorted: by bytes, not by value (95588 before 110)', services_table([vrec('95588'), vrec('110')]), 'error'),
        ('ascending by bytes: 11185 before 114', services_table([vrec('11185'), vrec('114')]), 'ok'),
        ('services-duplicate', services_table([SV[1], SV[1]]), 'error'),
        ('a number of 3 digits, the shortest', services_table([vrec('114')]), 'ok'),
        ('services-number: 2 digits', services_table([vrec('11')]), 'error'),
        ('a number of 6 digits, the longest', services_table([vrec('116114')]), 'ok'),
        ('services-number: 7 digits (a local number)', services_table([vrec('1161140')]), 'error'),
        ('services-number: starting with 0 (an area code)', services_table([vrec('010')]), 'error'),
        ('services-number: a letter', services_table([vrec('95a88')]), 'error'),
        ('services-number: a full-width digit', services_table([vrec('9558８')]), 'error'),
        ('services-number: empty', services_table([vrec('')]), 'error'),
        ('services-name: empty', services_table([vrec('110', '')]), 'error'),
        ('a name of 64 bytes, the longest', services_table([vrec('110', 'a' + '报' * 21)]), 'ok'),
        ('services-name: 65 bytes', services_table([vrec('110', 'ab' + '报' * 21)]), 'error'),
        ('a name with a space inside', services_table([vrec('110', 'China Mobile')]), 'ok'),
        ('services-name: a space at the start', services_table([vrec('110', ' 报警')]), 'error'),
        ('services-name: an ideographic space at the end', services_table([vrec('110', '报警\u3000')]), 'error'),
        ('services-name: a TAB', services_table([vrec('110', '报\t警')]), 'error'),
        ('services-name: a C1 control', services_table([vrec('110', '报\x85')]), 'error'),
        ('services-name: a zero-width space (U+200B)', services_table([vrec('110', '报\u200b警')]), 'error'),
        ('services-name: a byte-order mark (U+FEFF)', services_table([vrec('110', '\ufeff报警')]), 'error'),
        ('services-name: not UTF-8', services_table([vrec('110', b'\xe6\x8a')]), 'error'),
        ('services-name: a surrogate in 3 bytes', services_table([vrec('110', b'\xed\xa0\x80')]), 'error'),
        ('services-reference: empty (every number names its assignment)', services_table([vrec('110', '报警', '')]), 'error'),
        ('a reference of 255 bytes, the longest', services_table([vrec('110', '报警', '号' * 85)]), 'ok'),
        ('a reference with spaces at either end', services_table([vrec('110', '报警', ' a\xa0b ')]), 'ok'),
        ('services-reference: a TAB', services_table([vrec('110', '报警', 'a\tb')]), 'error'),
        ('services-reference: not UTF-8', services_table([vrec('110', '报警', b'\xff')]), 'error'),
    ]


# ---- formats ------------------------------------------------------------------------------------------

def ascii(s):
    return s.encode('ascii') if isinstance(s, str) else s


def fmt(pattern, format_, leading=b''):
    leading, pattern, format_ = ascii(leading), ascii(pattern), ascii(format_)
    return u16(len(leading)) + bytes([len(pattern), len(format_)]) + leading + pattern + format_


def plan(cc, national=r'\d{10}', trunk=b'', formats=(), count=None):
    national, trunk = ascii(national), ascii(trunk)
    return (u16(cc) + bytes([len(trunk), len(formats) if count is None else count]) + u16(len(national)) + trunk + national
            + b''.join(formats))


def area(code, lengths):
    return u16(code) + bytes([lengths])


def formats_table(plans, areas=(), count=None, acount=None, version=1, magic=b'CDFM'):
    return (magic + u16(version) + u16(len(plans) if count is None else count) + b''.join(plans)
            + u16(len(areas) if acount is None else acount) + b''.join(areas))


US_PLAN = plan(1, r'[2-9]\d{9}', b'1', [fmt(r'(\d{3})(\d{3})(\d{4})', '$1-$2-$3', r'[2-9]')])
GB_PLAN = plan(44, r'[1-9]\d{7,9}', b'0', [fmt(r'(\d{2})(\d{4})(\d{4})', '$1 $2 $3', r'2')])


def formats_cases():
    one = formats_table([US_PLAN])
    many_formats = [fmt(r'(\d)', '$1')] * 64
    return [
        ('two plans and two areas', formats_table([US_PLAN, GB_PLAN], [area(10, 2), area(851, 3)]), 'ok'),
        ('a plan without trunk or formats, no area', formats_table([plan(800, r'\d{8}')]), 'ok'),
        ('formats-short-header: 7 bytes', b'CDFM\x01\x00\x01', 'error'),
        ('formats-magic: CDFX', formats_table([US_PLAN], magic=b'CDFX'), 'error'),
        ('formats-version: layout version 0', formats_table([US_PLAN], version=0), 'error'),
        ('formats-newer: layout version 2', formats_table([US_PLAN], version=2), 'newer'),
        ('formats-newer: layout version 2, nothing else of it read', b'CDFM\x02\x00\xff\xff\xff', 'newer'),
        ('formats-count: no plan', formats_table([]), 'error'),
        ('999 plans, every country code: the most', formats_table([plan(c, r'\d') for c in range(1, 1000)]), 'ok'),
        ('formats-count: 1000 plans', formats_table([plan(1, r'\d')], count=1000), 'error'),
        ('formats-order: country codes out of order', formats_table([GB_PLAN, US_PLAN]), 'error'),
        ('formats-order: a country code twice', formats_table([US_PLAN, US_PLAN]), 'error'),
        ('formats-plan: country code 0', formats_table([plan(0)]), 'error'),
        ('formats-plan: country code 1000', formats_table([plan(1000)]), 'error'),
        ('a trunk prefix of 4 digits, the longest', formats_table([plan(7, trunk=b'8101')]), 'ok'),
        ('formats-plan: a trunk prefix of 5 digits', formats_table([plan(7, trunk=b'81010')]), 'error'),
        ('formats-plan: a trunk prefix that is no digit', formats_table([plan(7, trunk=b'x')]), 'error'),
        ('formats-plan: an empty national pattern', formats_table([plan(7, b'')]), 'error'),
        ('a national pattern of 1024 bytes, the longest', formats_table([plan(7, b'1' * 1024)]), 'ok'),
        ('formats-plan: a national pattern of 1025 bytes', formats_table([plan(7, b'1' * 1025)]), 'error'),
        ('64 formats, the most', formats_table([plan(7, formats=many_formats)]), 'ok'),
        ('formats-plan: 65 formats', formats_table([plan(7, formats=many_formats + [fmt(r'(\d)', '$1')])]), 'error'),
        ('formats-truncated: a plan cut short', formats_table([US_PLAN[:8]]), 'error'),
        ('formats-truncated: fewer formats than the count', formats_table([plan(1, formats=[fmt(r'(\d)', '$1')], count=2)]), 'error'),
        ('formats-truncated: no area count', one[:-2], 'error'),
        ('formats-truncated: fewer areas than the count', formats_table([US_PLAN], [area(10, 2)], acount=2), 'error'),
        ('formats-leftover: a byte after the last area', one + b'x', 'error'),
        ('a leading pattern of 2048 bytes, the longest', formats_table([plan(7, formats=[fmt(r'(\d)', '$1', b'1' * 2048)])]), 'ok'),
        ('formats-format: a leading pattern of 2049 bytes', formats_table([plan(7, formats=[fmt(r'(\d)', '$1', b'1' * 2049)])]), 'error'),
        ('a number pattern of 255 bytes, the longest', formats_table([plan(7, formats=[fmt(b'(1)' + b'1' * 252, '$1')])]), 'ok'),
        ('formats-format: an empty number pattern', formats_table([plan(7, formats=[fmt(b'', '$1')])]), 'error'),
        ('a format of 64 bytes, the longest', formats_table([plan(7, formats=[fmt(r'(\d)', '$1' + ' ' * 62)])]), 'ok'),
        ('formats-format: a format of 65 bytes', formats_table([plan(7, formats=[fmt(r'(\d)', '$1' + ' ' * 63)])]), 'error'),
        ('formats-format: an empty format', formats_table([plan(7, formats=[fmt(r'(\d)', '')])]), 'error'),
        ('formats-format: a format naming a group the pattern lacks', formats_table([plan(7, formats=[fmt(r'(\d)(?:\d)', '$1 $2')])]), 'error'),
        ('formats-format: a $ without a group', formats_table([plan(7, formats=[fmt(r'(\d)', '$1$')])]), 'error'),
        ('formats-format: $0', formats_table([plan(7, formats=[fmt(r'(\d)', '$0')])]), 'error'),
        ('formats-format: a letter in the format', formats_table([plan(7, formats=[fmt(r'(\d)', 'x$1')])]), 'error'),
        ('every separator of a format', formats_table([plan(7, formats=[fmt(r'(\d)(\d)(\d)(\d)(\d)', '$1 $2-$3.$4/$5')])]), 'ok'),
        # The pattern grammar: what both readers take, and its edges.
        ('every construct of the grammar', formats_table([plan(7, r'(?:[2-9]|1[0-35-9])\d{2,11}(\d)?|8{0}|(?:)')]), 'ok'),
        ('groups nested 16 deep, the most', formats_table([plan(7, b'(' * 16 + b'1' + b')' * 16)]), 'ok'),
        ('formats-plan: groups nested 17 deep', formats_table([plan(7, b'(' * 17 + b'1' + b')' * 17)]), 'error'),
        ('a quantifier {99}, the largest', formats_table([plan(7, r'\d{0,99}')]), 'ok'),
        ('formats-plan: a quantifier of 3 digits', formats_table([plan(7, r'\d{100}')]), 'error'),
        ('formats-plan: a quantifier {3,2}', formats_table([plan(7, r'\d{3,2}')]), 'error'),
        ('formats-plan: a quantifier without an atom', formats_table([plan(7, r'{2}')]), 'error'),
        ('formats-plan: two quantifiers (a lazy one)', formats_table([plan(7, r'\d{2}?')]), 'error'),
        ('formats-plan: an unclosed group', formats_table([plan(7, r'(\d')]), 'error'),
        ('formats-plan: an unmatched )', formats_table([plan(7, r'\d)')]), 'error'),
        ('formats-plan: a descending class range', formats_table([plan(7, r'[9-2]')]), 'error'),
        ('formats-plan: an empty class', formats_table([plan(7, r'[]')]), 'error'),
        ('formats-plan: a negated class', formats_table([plan(7, r'[^2]')]), 'error'),
        ('formats-plan: an escape other than \d', formats_table([plan(7, r'\w')]), 'error'),
        ('formats-plan: a star', formats_table([plan(7, r'\d*')]), 'error'),
        ('formats-plan: a lookahead', formats_table([plan(7, r'(?=1)\d')]), 'error'),
        ('formats-plan: a byte above 0x7f', formats_table([plan(7, b'\xc2\xb2')]), 'error'),
        ('areas 010, 020, 029, 0300 and 0999, the edges', formats_table([US_PLAN], [area(c, 1) for c in (10, 20, 29, 300, 999)]), 'ok'),
        ('formats-area: area code 11', formats_table([US_PLAN], [area(11, 1)]), 'error'),
        ('formats-area: area code 299', formats_table([US_PLAN], [area(299, 1)]), 'error'),
        ('formats-area: area code 1000', formats_table([US_PLAN], [area(1000, 1)]), 'error'),
        ('formats-area: local lengths 0', formats_table([US_PLAN], [area(10, 0)]), 'error'),
        ('formats-area: local lengths 4', formats_table([US_PLAN], [area(10, 4)]), 'error'),
        ('formats-area: areas out of order', formats_table([US_PLAN], [area(20, 2), area(10, 2)]), 'error'),
        ('formats-area: an area twice', formats_table([US_PLAN], [area(10, 2), area(10, 2)]), 'error'),
        ('every area code, 711: the most', formats_table([US_PLAN], [area(c, 3) for c in [10] + list(range(20, 30)) + list(range(300, 1000))]), 'ok'),
        ('formats-count: 712 areas', formats_table([US_PLAN], [area(10, 1)] * 712), 'error'),
    ]


write('region', [
    'Layout: tools/src/format/RegionFormat.h. 4096 records at most; names at most 192 bytes, UTF-8 without C0,',
    'DEL or C1 controls.'], region_cases())
write('words', [
    'Layout: tools/src/format/WordsFormat.h. The largest region the kit reads (4 MiB) is too large for a case:',
    'limits.tsv holds it, and each side holds its constant to it.'], words_cases())
write('surnames', [
    'Layout: tools/src/format/SurnamesFormat.h. Invisible characters, refused in a surname: the controls, U+00A0,',
    'U+00AD, U+200B..U+200F, U+2028..U+202E, U+2060..U+2064, U+FEFF.'], surnames_cases())
write('version', ['Layout: tools/src/format/VersionFormat.h.'], version_cases())
write('services', ['Layout: tools/src/format/ServicesFormat.h. Names refuse what surnames refuse, and a space at either end.'],
      services_cases())
write('formats', [
    'Layout and pattern grammar: tools/src/format/FormatsFormat.h. 999 plans (one per country code), 64 formats each',
    'and 711 areas (010, 020..029, 0300..0999) at most.'], formats_cases())


# ---- readings -----------------------------------------------------------------------------------------

def readings_table(syllables, records, version=1, scount=None, count=None, magic=b'CDRD'):
    body = b''.join(text8(s) for s in syllables)
    for code, indexes in records:
        body += u32(code) + bytes([len(indexes)]) + b''.join(u16(i) for i in indexes)
    return (magic + u16(version) + u16(len(syllables) if scount is None else scount)
            + u32(len(records) if count is None else count) + body)


RSYL = ['huì', 'suì', 'fǔ']
RREC = [(0x2B5AF, [2]), (0x2CB6C, [0, 1])]


def readings_cases():
    eight = ['a%d' % i for i in range(9)]
    return [
        ('two characters', readings_table(RSYL, RREC), 'ok'),
        ('U+20000 and U+3FFFF, the first and the last', readings_table(['a'], [(0x20000, [0]), (0x3FFFF, [0])]), 'ok'),
        ('readings-short-header: 7 bytes', readings_table(RSYL, RREC)[:7], 'error'),
        ('readings-short-header: 11 bytes', readings_table(RSYL, RREC)[:11], 'error'),
        ('readings-magic: CDRX', readings_table(RSYL, RREC, magic=b'CDRX'), 'error'),
        ('readings-version: layout version 0', readings_table(RSYL, RREC, version=0), 'error'),
        ('readings-newer: layout version 2', readings_table(RSYL, RREC, version=2), 'newer'),
        ('readings-newer: layout version 2, an 8-byte header and nothing else read', readings_table([], [], version=2)[:8], 'newer'),
        ('readings-syllable-count: no syllable', readings_table([], RREC, scount=0), 'error'),
        ('4096 syllables, the most', readings_table(['s%d' % i for i in range(4096)], [(0x20000, [4095])]), 'ok'),
        ('readings-syllable-count: 4097 syllables', readings_table(['s%d' % i for i in range(4097)], [(0x20000, [0])]), 'error'),
        ('readings-count: no character', readings_table(RSYL, [], count=0), 'error'),
        ('readings-count: 131073 characters', readings_table(RSYL, RREC, count=131073), 'error'),
        ('readings-truncated: a syllable past the end', readings_table(RSYL, RREC)[:16], 'error'),
        ('readings-syllable: an empty syllable', readings_table(['a', ''], [(0x20000, [0])]), 'error'),
        ('a syllable of 32 bytes, the longest', readings_table(['a' * 32], [(0x20000, [0])]), 'ok'),
        ('readings-syllable: 33 bytes', readings_table(['a' * 33], [(0x20000, [0])]), 'error'),
        ('readings-syllable: a space in a syllable', readings_table(['a b'], [(0x20000, [0])]), 'error'),
        ('readings-syllable: not UTF-8', readings_table([b'\xff'], [(0x20000, [0])]), 'error'),
        ('readings-syllable: the same syllable twice', readings_table(['a', 'a'], [(0x20000, [0])]), 'error'),
        ('readings-code: U+1FFFF, below plane 2', readings_table(['a'], [(0x1FFFF, [0])]), 'error'),
        ('readings-code: U+40000, past plane 3', readings_table(['a'], [(0x40000, [0])]), 'error'),
        ('readings-code: a BMP character (U+4E2D)', readings_table(['a'], [(0x4E2D, [0])]), 'error'),
        ('readings-unsorted', readings_table(['a'], [(0x20001, [0]), (0x20000, [0])]), 'error'),
        ('readings-duplicate', readings_table(['a'], [(0x20000, [0]), (0x20000, [0])]), 'error'),
        ('readings-reading-count: no reading', readings_table(['a'], [(0x20000, [])]), 'error'),
        ('8 readings, the most', readings_table(eight, [(0x20000, list(range(8)))]), 'ok'),
        ('readings-reading-count: 9 readings', readings_table(eight, [(0x20000, list(range(9)))]), 'error'),
        ('readings-syllable-index: past the syllables', readings_table(RSYL, [(0x20000, [3])]), 'error'),
        ('readings-syllable-index: one reading twice', readings_table(RSYL, [(0x20000, [1, 1])]), 'error'),
        ('readings-truncated: a character cut short', readings_table(RSYL, RREC)[:-1], 'error'),
        ('readings-truncated: fewer characters than the count', readings_table(RSYL, RREC, count=3), 'error'),
        ('readings-leftover: a byte after the last character', readings_table(RSYL, RREC) + b'\0', 'error'),
    ]


# ---- simplified ---------------------------------------------------------------------------------------

def simplified_table(records, version=1, count=None, magic=b'CDTS'):
    return (magic + u16(version) + u16(len(records) if count is None else count)
            + b''.join(u32(t) + u32(s) for t, s in records))


SV = [(0x5340, 0x533A), (0x55AE, 0x5355)]  # 區 区, 單 单


def simplified_cases():
    return [
        ('two characters', simplified_table(SV), 'ok'),
        ('U+3400 and U+3FFFF, the bounds', simplified_table([(0x3400, 0x3FFFE), (0x3FFFF, 0x3401)]), 'ok'),
        ('simplified-short-header: 7 bytes', simplified_table(SV)[:7], 'error'),
        ('simplified-magic: CDTX', simplified_table(SV, magic=b'CDTX'), 'error'),
        ('simplified-version: layout version 0', simplified_table(SV, version=0), 'error'),
        ('simplified-newer: layout version 2', simplified_table(SV, version=2), 'newer'),
        ('simplified-newer: layout version 2, nothing else of it read', simplified_table([], version=2, count=0) + b'\xff', 'newer'),
        ('simplified-count: no record', simplified_table([]), 'error'),
        ('simplified-truncated: fewer records than the count', simplified_table(SV, count=3), 'error'),
        ('simplified-truncated: a record cut short', simplified_table(SV)[:-1], 'error'),
        ('simplified-leftover: a byte after the last record', simplified_table(SV) + b'\0', 'error'),
        ('simplified-code: U+33FF, below the range', simplified_table([(0x33FF, 0x3400)]), 'error'),
        ('simplified-code: U+40000, past the range', simplified_table([(0x3400, 0x40000)]), 'error'),
        ('simplified-code: a surrogate (U+DB53)', simplified_table([(0xDB53, 0x3FFFF)]), 'error'),
        ('simplified-code: a fold to a surrogate (U+DFFF)', simplified_table([(0x3400, 0xDFFF)]), 'error'),
        ('U+D7FF and U+E000, beside the surrogates', simplified_table([(0xD7FF, 0xE000)]), 'ok'),
        ('simplified-code: a character folded to itself', simplified_table([(0x55AE, 0x55AE)]), 'error'),
        ('simplified-unsorted', simplified_table(list(reversed(SV))), 'error'),
        ('simplified-duplicate', simplified_table([SV[0], SV[0]]), 'error'),
        ('simplified-chain: a fold to a folded character', simplified_table([(0x3401, 0x5340), (0x5340, 0x533A)]), 'error'),
    ]


write('simplified', ['Layout: tools/src/format/SimplifiedFormat.h.'], simplified_cases())


write('readings', [
    'Layout: tools/src/format/ReadingsFormat.h. The most characters (131072) and the largest region the kit',
    'reads (4 MiB) are too large for a case: limits.tsv holds them, and each side holds its constant to them.'],
    readings_cases())


# ---- mobile ranges ------------------------------------------------------------------------------------
# Written from the numbering plan's list of what is NOT mobile among 11-digit numbers starting 13 to 19
# (data/mobile-ranges.tsv's header), not from the list of ranges itself, so that the two hold each other.
NOT_MOBILE = ['140', ('1411', '1419'), '142', '143', ('1441', '1449'), '154', '160', '161', '163', '164', '168',
              '169', ('17406', '17499'), '179', '194']


def mobile(number):
    for n in NOT_MOBILE:
        first, last = (n, n) if isinstance(n, str) else n
        if first <= number[:len(first)] <= last:
            return False
    return True


with open(os.path.join(HERE, 'mobile-ranges.tsv'), 'w', encoding='utf-8') as f:
    f.write('# Every prefix 130..199, 1400..1499 and 17400..17409: is the 11-digit number of the prefix and then zeros\n')
    f.write('# (130 -> 13000000000) a mobile number? Read by the data tool\'s lookup test and the kit\'s NumberLocator\n')
    f.write('# test. 141, 144 and 174 are partly mobile: their longer rows say where. Made by make-tables.py.\n')
    f.write('# prefix<TAB>mobile or no\n')
    for p in [str(i) for i in range(130, 200)] + [str(i) for i in range(1400, 1500)] + [str(i) for i in range(17400, 17410)]:
        f.write('%s\t%s\n' % (p, 'mobile' if mobile(p.ljust(11, '0')) else 'no'))

#!/usr/bin/env python3
"""Writes src/G7221Tables.cpp from a public G.722.1 decoder's code trees.

The code tables of ITU-T G.722.1 are figures of the Recommendation. This script recovers them
mechanically from the decoding trees of FFmpeg's libavcodec/siren.c (the "siren" decoder, which
reads plain G.722.1 frames): every path from a tree's root to a leaf is one code word, the first
bit read being its most significant bit. The trees are complete prefix codes; vectors without a
leaf are those the quantizer cannot produce once the region power is quantized.

    python3 derive_tables.py path/to/libavcodec/siren.c > src/G7221Tables.cpp

Leaves of the vector trees hold the quantized magnitudes packed with the first coefficient in
the lowest bits; the tables written here are indexed the Recommendation's way, base (kmax + 1)
with the first coefficient most significant.
"""
import re
import sys

KMAX = [13, 9, 6, 4, 3, 2, 1]
DIM = [2, 2, 2, 4, 4, 5, 5]
LEAF_BITS = [4, 4, 3, 3, 2, 2, 1]


def array(src, name):
    m = re.search(r'\b%s(?:\[[^\]]*\])+\s*=\s*\{(.*?)\};' % re.escape(name), src, re.S)
    if not m:
        sys.exit('no table %s' % name)
    return [float(x) if '.' in x else int(x)
            for x in re.findall(r'-?\d+(?:\.\d+)?', m.group(1))]


def region_power_codes(tree):
    codes = {}

    def walk(node, code, length):
        for bit in (0, 1):
            nxt = tree[node * 2 + bit]
            c, n = code << 1 | bit, length + 1
            if nxt > 0:
                walk(nxt, c, n)
            else:
                codes[-nxt] = (c, n)

    walk(0, 0, 0)
    assert sorted(codes) == list(range(24))
    assert abs(sum(2.0 ** -n for _, n in codes.values()) - 1) < 1e-12
    return [codes[s] for s in range(24)]


def vector_codes(tree, cat):
    base = KMAX[cat] + 1
    codes = {}

    def walk(pos, code, length):
        for bit in (0, 1):
            nxt = tree[pos + bit]
            c, n = code << 1 | bit, length + 1
            if nxt & 1:
                packed, index = nxt >> 1, 0
                for _ in range(DIM[cat]):
                    k = packed & ((1 << LEAF_BITS[cat]) - 1)
                    packed >>= LEAF_BITS[cat]
                    assert k <= KMAX[cat]
                    index = index * base + k
                assert index not in codes
                codes[index] = (c, n)
            else:
                walk(nxt, c, n)

    walk(0, 0, 0)
    assert abs(sum(2.0 ** -n for _, n in codes.values()) - 1) < 1e-12
    return [codes.get(i, (0, 0)) for i in range(base ** DIM[cat])]


def rows(entries, per_line):
    cells = ['{0x%04X, %d}' % e for e in entries]
    return ',\n'.join('    ' + ', '.join(cells[i:i + per_line]) for i in range(0, len(cells), per_line))


def main():
    src = open(sys.argv[1]).read()
    diff = array(src, 'differential_decoder_tree')
    centroids = array(src, 'mlt_quant')
    out = []
    out.append('// Code tables of ITU-T G.722.1 (figures of the Recommendation), derived mechanically by\n'
               '// platform/g7221/derive_tables.py from the decoding trees of FFmpeg 5.1 libavcodec/siren.c\n'
               '// (Debian 12 source package ffmpeg 7:5.1.9): each root-to-leaf path of a tree is a code word,\n'
               '// first bit most significant. The reconstruction centroids are that file\'s mlt_quant table.\n'
               '// Do not edit; run the script again.\n')
    out.append('#include "G7221Tables.h"\n\nnamespace korvex::g7221 {\n')
    out.append('const HuffCode kRegionPowerCodes[kRegions - 1][kRegionPowerSymbols] = {')
    for region in range(13):
        codes = region_power_codes(diff[region * 48:(region + 1) * 48])
        out.append('  {  // region %d\n%s},' % (region + 1, rows(codes, 6)))
    out.append('};\n')
    for cat in range(7):
        codes = vector_codes(array(src, 'decoder_tree%d' % cat), cat)
        out.append('const HuffCode kVectorCodes%d[%d] = {\n%s};\n' % (cat, len(codes), rows(codes, 6)))
    out.append('const float kCentroids[kCodedCategories][kMaxBinCount] = {')
    for cat in range(7):
        vals = centroids[cat * 14:(cat + 1) * 14]
        out.append('    {' + ', '.join('%.3ff' % v for v in vals) + '},')
    out.append('};\n\n}  // namespace korvex::g7221')
    print('\n'.join(out))


if __name__ == '__main__':
    main()

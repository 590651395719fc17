#!/usr/bin/env node
// Reviews the surname table (data/src/surnames.tsv) against npm pinyin-pro's surname mode (a
// review aid, not part of the build or the tests):
//   1. each row of the table against pinyin-pro's reading of the surname in
//      surname mode;
//   2. each surname of pinyin-pro's own surname list against what the kit
//      reads for it: the table's row, else the first reading of pinyin.tsv.
// Prints one line per difference, "letters" or "tone" first; a row whose
// reference names pinyin-pro's answer records a difference kept on purpose.
//
//   npm pack pinyin-pro@3.29.5 && tar xzf pinyin-pro-3.29.5.tgz
//   node tools/import/review-surnames.js package \
//     data/src/surnames.tsv data/src/pinyin.tsv
'use strict';
const fs = require('fs');
const path = require('path');

if (process.argv.length !== 5) {
  process.stderr.write('usage: node review-surnames.js PINYIN_PRO_DIR surnames.tsv pinyin.tsv\n');
  process.exit(2);
}
const [dir, tablePath, dictionaryPath] = process.argv.slice(2);
const { pinyin } = require(path.resolve(dir));

const table = new Map();
for (const line of fs.readFileSync(tablePath, 'utf8').split('\n')) {
  if (!line || line.startsWith('#')) continue;
  const f = line.split('\t');
  table.set(f[0], f[1].split(' / ')[0].normalize('NFC'));
}
const first = new Map();
for (const line of fs.readFileSync(dictionaryPath, 'utf8').split('\n')) {
  if (!line || line.startsWith('#')) continue;
  const f = line.split('\t');
  first.set(String.fromCodePoint(parseInt(f[0].slice(2), 16)), f[1].normalize('NFC'));
}

// pinyin-pro's surname list: the object literal of its bundle that holds 南宫.
const source = fs.readFileSync(require.resolve(path.resolve(dir)), 'utf8');
const at = source.indexOf('"南宫":"nán gōng"');
if (at < 0) {
  process.stderr.write('review-surnames: no surname list found in ' + dir + ' (another pinyin-pro version?)\n');
  process.exit(3);
}
let start = source.lastIndexOf('{', at), end = start;
for (let depth = 0; end < source.length; end++) {
  if (source[end] === '{') depth++;
  if (source[end] === '}' && --depth === 0) break;
}
const list = JSON.parse(source.slice(start, end + 1));

const bare = s => s.normalize('NFD').replace(/[\u0300-\u0304\u030C]/g, '');
function report(where, surname, ours, theirs) {
  if (ours === theirs) return;
  console.log((bare(ours) === bare(theirs) ? 'tone' : 'letters') + '\t' + where + '\t' + surname + '\tkit ' + ours +
              '\tpinyin-pro ' + theirs);
}
for (const [surname, reading] of table) {
  const n = [...surname].length;
  report('table', surname, reading, pinyin(surname + '明', { mode: 'surname', type: 'array' }).slice(0, n).join(' '));
}
for (const [surname, reading] of Object.entries(list)) {
  const chars = [...surname];
  let ours = table.get(surname);
  if (ours === undefined) {
    const head = chars.length > 1 ? table.get(chars[0]) : undefined;
    ours = (head ? [head] : [first.get(chars[0]) || '?']).concat(chars.slice(1).map(c => first.get(c) || '?')).join(' ');
  }
  report('list', surname, ours, reading.normalize('NFC'));
}

// Writes the player page as one file: the component's script (with its
// WebAssembly inside) and the sample drawings go into the page, so that it
// opens from the file system and loads nothing from anywhere else.
//   node inline.mjs PAGE COMPONENT SAMPLE... OUT
import { readFileSync, writeFileSync, renameSync } from 'node:fs';
import { basename } from 'node:path';

const [page, component, ...rest] = process.argv.slice(2);
const out = rest.pop();
if (!page || !component || !out) {
    console.error('usage: node inline.mjs PAGE COMPONENT SAMPLE... OUT');
    process.exit(2);
}

const script = readFileSync(component, 'utf8');
// A script element ends at the first "</script" whatever surrounds it.
if (/<\/script/i.test(script)) {
    console.error(`${component} holds "</script", which would end the inlined script`);
    process.exit(1);
}
const samples = rest.map((file) =>
    `<script type="application/octet-stream" data-sample="${basename(file)}">` +
    `${readFileSync(file).toString('base64')}</script>`).join('\n');

let html = readFileSync(page, 'utf8');
for (const [marker, text] of [['<script src="kritz-player.js"></script>', `<script>${script}</script>`],
                              ['<!-- samples -->', samples]]) {
    if (!html.includes(marker)) {
        console.error(`${page} has no ${marker}`);
        process.exit(1);
    }
    html = html.replace(marker, () => text);
}
writeFileSync(`${out}.part`, html);
renameSync(`${out}.part`, out);

// A screenshot of the player page playing the sample, taken by headless
// Chromium, for machines with no display:
//   node scripts/web-screenshot.mjs PAGE OUT.png
import { pathToFileURL } from 'node:url';
import { resolve } from 'node:path';

import { launch } from '../tests/web/browser.mjs';

const [page, out] = process.argv.slice(2);
if (!page || !out) {
    console.error('usage: node scripts/web-screenshot.mjs PAGE OUT.png');
    process.exit(2);
}
const browser = await launch();
try {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 1280, height: 800 });
    // At 8x the cottage is well under way after a few seconds.
    await tab.goto(`${pathToFileURL(resolve(page)).href}?speed=8`);
    await tab.waitForFunction(() => document.getElementById('player').currentTime >= 40000, { timeout: 60000 });
    await tab.screenshot({ path: out });
} finally {
    await browser.close();
}

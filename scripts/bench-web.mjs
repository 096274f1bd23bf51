// The player page's speed, measured in headless Chromium:
//   node scripts/bench-web.mjs PAGE DRAWING
// DRAWING is a large drawing (scripts/bench-web writes one of 200 000
// records). Prints the time from opening the page to its first picture,
// seek latencies at 1920 x 1080, the main thread's time per frame playing at
// 64x, the renderer's memory, and the page's size, each beside its goal.
import { readFileSync, readdirSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launch } from '../tests/web/browser.mjs';

const [pagePath, drawing] = process.argv.slice(2).map((p) => p && resolve(p));
if (!pagePath || !drawing) {
    console.error('usage: node scripts/bench-web.mjs PAGE DRAWING');
    process.exit(2);
}
const url = pathToFileURL(pagePath).href;
const deadline = { timeout: 600000 };

const quantile = (values, q) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const row = (what, value, goal = '') => console.log(`${what.padEnd(58)} ${value.padStart(12)}   ${goal}`);
const ms = (t) => `${t.toFixed(1)} ms`;

// The renderer processes' resident memory, now and at its peak, in MB.
function rendererMemory(browser) {
    const profile = browser.process().spawnargs.find((a) => a.startsWith('--user-data-dir='));
    const result = { rss: 0, peak: 0 };
    for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
        let cmdline, status;
        try {
            cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
            status = readFileSync(`/proc/${pid}/status`, 'utf8');
        } catch {
            continue;
        }
        if (!cmdline.includes('--type=renderer') || !cmdline.includes(profile))
            continue;
        result.rss += Number(/VmRSS:\s+(\d+)/.exec(status)[1]) / 1024;
        result.peak += Number(/VmHWM:\s+(\d+)/.exec(status)[1]) / 1024;
    }
    return result;
}

// Each callback of requestAnimationFrame timed: the player's frames.
const timeFrames = () => {
    window.frameTimes = [];
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => raf((t) => {
        const start = performance.now();
        callback(t);
        window.frameTimes.push(performance.now() - start);
    });
};

async function loadDrawing(tab, query) {
    await tab.goto(`${url}${query}`);
    await tab.waitForFunction(() => document.getElementById('player').info, deadline);
    const input = await tab.$('#file');
    await input.uploadFile(drawing);
    await tab.waitForFunction((n) => document.getElementById('player').info?.records === n, deadline,
                              readFileSync(drawing).length / 12);
}

const browser = await launch();
try {
    console.log(`kritz.html in headless Chromium; ${drawing}`);
    console.log(`${'measure'.padEnd(58)} ${'value'.padStart(12)}   goal`);

    // Opening the page to its first picture, the cottage, median of 5.
    const firsts = [];
    for (let i = 0; i < 5; ++i) {
        const tab = await browser.newPage();
        await tab.setViewport({ width: 1280, height: 800 });
        await tab.evaluateOnNewDocument(() => document.addEventListener('timeupdate', () => {
            window.firstPicture ??= performance.now();
        }, true));
        await tab.goto(url);
        await tab.waitForFunction(() => window.firstPicture, deadline);
        firsts.push(await tab.evaluate(() => window.firstPicture));
        await tab.close();
    }
    row('opening kritz.html to the first picture (median of 5)', ms(quantile(firsts, 0.5)));

    // Seeks to random moments of the large drawing, fitted to 1920 x 1080.
    const tab = await browser.newPage();
    await tab.setViewport({ width: 1920, height: 1080, deviceScaleFactor: 1 });
    await tab.evaluateOnNewDocument(timeFrames);
    await loadDrawing(tab, '?fit=1&controls=0&at=0');
    const seeks = (count) => tab.evaluate((n) => {
        const player = document.getElementById('player');
        let seed = 12345;
        const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
        const times = [];
        for (let i = 0; i < n; ++i) {
            const at = Math.floor(random() * player.duration);
            const start = performance.now();
            player.seek(at);
            times.push(performance.now() - start);
        }
        return times;
    }, count);
    const cold = await seeks(100);
    row('seek, 200 000 records at 1920x1080, first 100 after loading: p50', ms(quantile(cold, 0.5)));
    row('                                                              p95', ms(quantile(cold, 0.95)),
        'at most 50 ms');
    row('                                                              max', ms(Math.max(...cold)));
    const warm = await seeks(200);
    row('seek, the next 200: p50', ms(quantile(warm, 0.5)));
    row('                    p95', ms(quantile(warm, 0.95)), 'at most 50 ms');
    row('                    max', ms(Math.max(...warm)));
    const afterSeeks = rendererMemory(browser);

    // Playing at 64x, fitted to 1920 x 1080, from the start for 10 s or to
    // the end.
    for (const [label, averaged] of [['recorded delays', false], ['averaged delays', true]]) {
        const run = await tab.evaluate((avg) => new Promise((done) => {
            const player = document.getElementById('player');
            if (avg)
                player.setAttribute('averaged-delays', '');
            player.setAttribute('speed', '64');
            player.seek(0);
            const start = performance.now();
            const from = player.currentTime;
            window.frameTimes = [];
            const stop = () => {
                clearTimeout(timer);
                player.removeEventListener('ended', stop);
                player.pause();
                done({ times: window.frameTimes, wall: performance.now() - start, drawn: player.currentTime - from });
            };
            const timer = setTimeout(stop, 10000);
            player.addEventListener('ended', stop);
            player.play();
        }), averaged);
        row(`playing at 64x, ${label}, 1920x1080: frame p50`, ms(quantile(run.times, 0.5)));
        row('                                          p95', ms(quantile(run.times, 0.95)), 'at most 8 ms');
        row('                                          frames a second', (run.times.length / run.wall * 1000)
            .toFixed(1), '60');
        row('                                          drawing time played', `${(run.drawn / 1000).toFixed(1)} s`);
    }
    const memory = rendererMemory(browser);
    row('renderer memory after the seeks: resident', `${afterSeeks.rss.toFixed(0)} MB`);
    row('renderer memory after playing: resident / peak', `${memory.rss.toFixed(0)} / ${memory.peak.toFixed(0)} MB`);
    await tab.close();

    const page = readFileSync(pagePath);
    row('kritz.html, raw', `${(page.length / 1024).toFixed(1)} KB`, 'at most 400 KB');
    row('kritz.html, gzipped (level 9)', `${(gzipSync(page, { level: 9 }).length / 1024).toFixed(1)} KB`,
        'at most 150 KB');
} finally {
    await browser.close();
}

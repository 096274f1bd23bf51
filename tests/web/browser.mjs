// Debian's Chromium, headless, for the browser tests and the benchmark: a
// fresh profile each time, removed when the browser is closed.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export async function launch() {
    const profile = mkdtempSync(join(tmpdir(), 'kritz-chromium-'));
    const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                  // Pages from the file system may read their own folder's files, as tests ask.
                  '--allow-file-access-from-files'];
    // As root, Chromium runs only without its sandbox.
    if (process.getuid?.() === 0)
        args.push('--no-sandbox');
    let browser;
    try {
        browser = await puppeteer.launch({
            executablePath: process.env.KRITZ_CHROMIUM || '/usr/bin/chromium',
            args, headless: true, pipe: true, timeout: 60000, protocolTimeout: 120000,
        });
    } catch (error) {
        rmSync(profile, { recursive: true, force: true });
        throw error;
    }
    const close = browser.close.bind(browser);
    browser.close = async () => {
        try {
            await close();
        } finally {
            rmSync(profile, { recursive: true, force: true });
        }
    };
    return browser;
}

// Debian's Chromium, headless, driven by puppeteer-core, on the site served
// by serve.mjs. Nothing is downloaded: the browser is the system's own.
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

export const Root = resolve(import.meta.dirname, '..', '..');
export const Site = process.env.SLOTWISE_SITE || join(Root, 'build-web', 'site');

// SLOTWISE_CHROMIUM, else chromium or chromium-browser on PATH.
export function chromiumPath() {
  if (process.env.SLOTWISE_CHROMIUM) return process.env.SLOTWISE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser'])
      if (dir && existsSync(join(dir, name))) return join(dir, name);
  throw new Error('Chromium not found: install Debian\'s chromium package or set SLOTWISE_CHROMIUM');
}

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'slotwise-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  // Root has no user namespace sandbox to enter (CI runs as root).
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, protocolTimeout: 120000 });
  const { server, url } = await serve(Site, 8180, { quiet: true });
  return {
    browser,
    url,
    async close() {
      await browser.close();
      server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A fresh page at the site, once window.slotwise is ready; Scheme, when
// given, is the reader's colour scheme from the start ('light' or 'dark').
export async function openPage(session, { width = 1366, height = 768, scheme } = {}) {
  const page = await session.browser.newPage();
  await page.setViewport({ width, height });
  if (scheme) await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto(session.url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.slotwise && window.slotwise.ready, { timeout: 30000 });
  page.problems = problems;
  return page;
}

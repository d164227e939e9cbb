// Drives the tunnel form in the LAN host's invite modal as a user does: open
// the modal and the form, pick the mode in the page's drop-down, type the
// fields, press the start button and wait for the request to end.
import type { Page } from 'playwright-core';

export interface TunnelFormValues {
  serverAddr?: string;
  serverPort?: string;
  token?: string;
  proxyMode?: 'tcp' | 'http' | 'https';
  remotePort?: string;
  customDomain?: string;
}

/** The form's text fields by setting, and each setting's storage key. */
export const TUNNEL_FIELDS = {
  serverAddr: { id: 'frpAddrInp', key: 'mw_frp_addr' },
  serverPort: { id: 'frpPortInp', key: 'mw_frp_port' },
  token: { id: 'frpTokenInp', key: 'mw_frp_token' },
  remotePort: { id: 'frpRportInp', key: 'mw_frp_rport' },
  customDomain: { id: 'frpDomainInp', key: 'mw_frp_domain' },
} as const;

export const FRP_MODE_KEY = 'mw_frp_mode';
const MODE_ORDER = ['tcp', 'http', 'https'] as const;

/** Storage entries that give a page these settings at its next load. */
export function tunnelStorage(values: TunnelFormValues): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [field, { key }] of Object.entries(TUNNEL_FIELDS)) {
    const v = values[field as keyof typeof TUNNEL_FIELDS];
    if (v !== undefined) out[key] = v;
  }
  if (values.proxyMode) out[FRP_MODE_KEY] = values.proxyMode;
  return out;
}

/** Opens the invite modal if it is closed, then unfolds the form if it is folded. */
export async function openTunnelForm(page: Page): Promise<void> {
  if ((await page.locator('#qrModalBackdrop').count()) === 0) await page.click('#qrToggleBtn');
  await page.waitForSelector('#toggleFrpFormBtn');
  if ((await page.locator('#frpAddrInp').count()) === 0) await page.click('#toggleFrpFormBtn');
  await page.waitForSelector('#frpAddrInp');
}

/** Picks the mode through the page's drop-down, which redraws the form. */
export async function chooseTunnelMode(page: Page, mode: 'tcp' | 'http' | 'https'): Promise<void> {
  const wrap = page.locator('.tunnel-form .mw-cselect-wrap');
  await wrap.locator('.mw-cselect-trigger').click();
  await wrap.locator('.mw-cselect-opt').nth(MODE_ORDER.indexOf(mode)).click();
  await page.waitForSelector(mode === 'tcp' ? '#frpRportInp' : '#frpDomainInp');
}

/** Opens the form and types the given values (the mode first, since it decides the last field). */
export async function fillTunnelForm(page: Page, values: TunnelFormValues): Promise<void> {
  await openTunnelForm(page);
  if (values.proxyMode) await chooseTunnelMode(page, values.proxyMode);
  for (const [field, { id }] of Object.entries(TUNNEL_FIELDS)) {
    const v = values[field as keyof typeof TUNNEL_FIELDS];
    if (v !== undefined) await page.fill('#' + id, v);
  }
}

/** The values the form's fields show now (a field that is not drawn is left out), and the chosen mode. */
export async function tunnelFormShows(page: Page): Promise<TunnelFormValues> {
  const out: Record<string, string> = {};
  for (const [field, { id }] of Object.entries(TUNNEL_FIELDS)) {
    const input = page.locator('#' + id);
    if ((await input.count()) > 0) out[field] = await input.inputValue();
  }
  out.proxyMode = await page.locator('#frpModeSel').inputValue();
  return out as TunnelFormValues;
}

/** Presses the start button and waits until the request has ended (the button is enabled again). */
export async function startTunnelAndWait(page: Page): Promise<void> {
  await page.click('#startTunnelBtn');
  await page.waitForSelector('#startTunnelBtn:not([disabled])');
}

// Who is offered the tunnel form, and what its markup holds for each mode.
import { beforeEach, describe, expect, test } from 'vitest';
import { defaultFrpSettings, frpSettings } from '../../../web/src/shell/frp-settings';
import { ui } from '../../../web/src/screens/ui-state';
import { session } from '../../../web/src/session/session';
import { renderTunnelSection, showsTunnelForm } from '../../../web/src/screens/tunnel-form';

describe('who sees the form', () => {
  test.each([
    ['the desktop host of a LAN room', true, true, 'lan', 'lan', true],
    ['a guest', true, false, 'lan', 'lan', false],
    ['a host in a browser', false, true, 'lan', 'lan', false],
    ['the host of a fixed-domain room', true, true, 'lan', 'domain', false],
    ['the host of a relay or MQTT room', true, true, 'wan', 'internet', false],
  ] as const)('%s', (_name, isDesktopApp, isHost, roomTransport, invitationKind, expected) => {
    Object.assign(ui, { isDesktopApp, invitationKind });
    session.roomTransport = roomTransport;
    expect(showsTunnelForm(isHost)).toBe(expected);
    expect(renderTunnelSection(isHost).includes('toggleFrpFormBtn')).toBe(expected);
  });
});

describe('the markup', () => {
  beforeEach(() => {
    Object.assign(ui, { isDesktopApp: true, invitationKind: 'lan', tunnelFormOpen: true, tunnelStarting: false });
    session.roomTransport = 'lan';
    Object.assign(frpSettings, defaultFrpSettings());
  });

  test('folded: only the copy and fold buttons', () => {
    ui.tunnelFormOpen = false;
    const html = renderTunnelSection(true);
    expect(html).toContain('copyWechatLinkBtn');
    expect(html).not.toContain('frpAddrInp');
  });

  test.each([
    ['tcp', 'frpRportInp', 'frpDomainInp'],
    ['http', 'frpDomainInp', 'frpRportInp'],
    [' HTTPS ', 'frpDomainInp', 'frpRportInp'],
  ])('mode "%s" shows %s, not %s', (mode, shown, hidden) => {
    frpSettings.proxyMode = mode;
    const html = renderTunnelSection(true);
    expect(html).toContain(`id="${shown}"`);
    expect(html).not.toContain(`id="${hidden}"`);
    for (const id of ['frpAddrInp', 'frpPortInp', 'frpTokenInp', 'frpModeSel', 'startTunnelBtn']) expect(html).toContain(`id="${id}"`);
  });

  test('fields show the settings, escaped', () => {
    frpSettings.token = '"><b>x';
    frpSettings.serverAddr = 'frp.example.com';
    const html = renderTunnelSection(true);
    expect(html).toContain('value="&quot;&gt;&lt;b&gt;x"');
    expect(html).toContain('value="frp.example.com"');
    expect(html).toContain('<option value="tcp" selected>');
    // The token is the FRP server's secret: masked on the screen shown to the table.
    expect(html).toMatch(/id="frpTokenInp" type="password"/);
  });

  test('a start under way disables the button', () => {
    ui.tunnelStarting = true;
    expect(renderTunnelSection(true)).toMatch(/id="startTunnelBtn"[^>]*disabled>⏳ 正在打通外网映射…/);
  });
});

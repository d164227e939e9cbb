// The tunnel request: the argument built from the settings, the port checks
// made before the command is called, and what the answer and failure change.
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { defaultFrpSettings, frpSettings, type FrpSettings } from '../../../web/src/shell/frp-settings';
import { ui } from '../../../web/src/screens/ui-state';
import {
  PORT_ALERT_TITLE,
  REMOTE_PORT_MSG,
  SERVER_PORT_MSG,
  TUNNEL_FAILED_TITLE,
  buildFrpConfig,
  portProblem,
  startPublicTunnel,
} from '../../../web/src/screens/tunnel-request';

const shown = vi.hoisted(() => ({ alerts: [] as Array<[unknown, unknown]>, toasts: [] as unknown[] }));
vi.mock('../../../web/src/shell/alert', () => ({ showAlert: (msg: unknown, title: unknown) => shown.alerts.push([msg, title]) }));
vi.mock('../../../web/src/shell/toast', () => ({ showToast: (msg: unknown) => shown.toasts.push(msg) }));

const settings = (over: Partial<FrpSettings>): FrpSettings => ({ ...defaultFrpSettings(), serverAddr: 'frp.example.com', ...over });

describe('the argument', () => {
  test.each([
    ['defaults', {}, { serverPort: 7000, proxyMode: 'tcp', remotePort: 19526, customDomain: null, token: '' }],
    ['leading digits of a port', { serverPort: '7100abc', remotePort: '20000x' }, { serverPort: 7100, remotePort: 20000 }],
    ['no leading digits or 0: server port 7000, remote port none', { serverPort: 'abc', remotePort: '0' }, { serverPort: 7000, remotePort: null }],
    ['empty texts', { serverPort: '', remotePort: '', proxyMode: '', customDomain: '' }, { serverPort: 7000, remotePort: null, proxyMode: 'tcp', customDomain: null }],
    ['texts as stored', { token: 'a"b', proxyMode: 'HTTPS', customDomain: 'https://d.example/' }, { token: 'a"b', proxyMode: 'HTTPS', customDomain: 'https://d.example/' }],
  ] as const)('%s', (_name, over, expected) => {
    const config = buildFrpConfig(settings(over));
    expect(config).toMatchObject({ serverAddr: 'frp.example.com', ...expected });
    expect(Object.keys(config)).toEqual(['serverAddr', 'serverPort', 'token', 'proxyMode', 'remotePort', 'customDomain']);
  });
});

describe('port checks', () => {
  test.each([
    ['defaults', {}, null],
    ['bounds', { serverPort: '1', remotePort: '65535' }, null],
    ['server port 0', { serverPort: '0' }, SERVER_PORT_MSG],
    ['server port 65536', { serverPort: '65536' }, SERVER_PORT_MSG],
    ['server port with letters', { serverPort: '7000a' }, SERVER_PORT_MSG],
    ['server port empty', { serverPort: '' }, SERVER_PORT_MSG],
    ['server port negative', { serverPort: '-1' }, SERVER_PORT_MSG],
    ['server port with a fraction', { serverPort: '7000.5' }, SERVER_PORT_MSG],
    ['server port in full-width digits', { serverPort: '７０００' }, SERVER_PORT_MSG],
    ['remote port empty in TCP mode', { remotePort: '' }, REMOTE_PORT_MSG],
    ['remote port 99999 in TCP mode', { remotePort: '99999' }, REMOTE_PORT_MSG],
    ['remote port 0 in an unknown mode, which is TCP', { proxyMode: 'htp', remotePort: '0' }, REMOTE_PORT_MSG],
    ['remote port ignored in a domain mode', { proxyMode: 'http', remotePort: 'x' }, null],
    ['domain mode in capitals with blanks', { proxyMode: ' HTTPS ', remotePort: '' }, null],
    ['server port first', { serverPort: '0', remotePort: '0' }, SERVER_PORT_MSG],
  ] as const)('%s', (_name, over, expected) => {
    expect(portProblem(settings(over))).toBe(expected);
  });
});

describe('starting', () => {
  let invoke: ReturnType<typeof vi.fn>;
  const redraw = vi.fn();

  beforeEach(() => {
    shown.alerts.length = 0;
    shown.toasts.length = 0;
    redraw.mockClear();
    Object.assign(frpSettings, settings({}));
    Object.assign(ui, { tunnelStarting: false, inviteText: 'http://10.0.0.2:9526/?ws=ws://10.0.0.2:9527', hostWsUrl: 'ws://10.0.0.2:9527' });
    invoke = vi.fn();
    vi.stubGlobal('window', { __MIRTHWICK_IPC__: { invoke } });
  });
  afterEach(() => vi.unstubAllGlobals());

  test('an answer makes its inviteUrl the invitation; a second start during the request does nothing', async () => {
    let answer!: (v: unknown) => void;
    invoke.mockReturnValue(new Promise((r) => (answer = r)));
    const first = startPublicTunnel(redraw);
    expect(ui.tunnelStarting).toBe(true);
    expect(redraw).toHaveBeenCalledTimes(1);
    await startPublicTunnel(redraw);
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke.mock.calls[0].slice(0, 2)).toEqual(['start_public_tunnel', { config: buildFrpConfig(frpSettings) }]);

    const inviteUrl = 'http://frp.example.com:19526/?ws=ws://frp.example.com:19526/ws';
    answer({ publicBaseUrl: 'http://frp.example.com:19526', publicWsUrl: 'ws://frp.example.com:19526/ws', inviteUrl });
    await first;
    expect(ui.inviteText).toBe(inviteUrl);
    expect(ui.hostWsUrl).toBe('ws://10.0.0.2:9527');
    expect(shown.toasts).toEqual(['FRP 外网映射已打通']);
    expect(ui.tunnelStarting).toBe(false);
    expect(redraw).toHaveBeenCalledTimes(2);
  });

  test('a failure shows its text and leaves the invitation', async () => {
    invoke.mockRejectedValue('公网穿透功能暂不可用');
    await startPublicTunnel(redraw);
    expect(shown.alerts).toEqual([['公网穿透功能暂不可用', TUNNEL_FAILED_TITLE]]);
    expect(ui.inviteText).toBe('http://10.0.0.2:9526/?ws=ws://10.0.0.2:9527');
    expect(ui.tunnelStarting).toBe(false);
    expect(shown.toasts).toEqual([]);
  });

  test.each([
    ['an empty address', { serverAddr: '' }, ['请先填写国内 FRP 穿透服务器的 IP 或域名', '缺少服务器地址']],
    ['a server port above 65535', { serverPort: '70000' }, [SERVER_PORT_MSG, PORT_ALERT_TITLE]],
    ['a TCP tunnel without a remote port', { remotePort: '' }, [REMOTE_PORT_MSG, PORT_ALERT_TITLE]],
  ] as const)('%s: an alert and no request', async (_name, over, alert) => {
    Object.assign(frpSettings, over);
    await startPublicTunnel(redraw);
    expect(shown.alerts).toEqual([alert]);
    expect(invoke).not.toHaveBeenCalled();
    expect(redraw).not.toHaveBeenCalled();
    expect(ui.tunnelStarting).toBe(false);
  });
});

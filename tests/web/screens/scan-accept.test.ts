// The QR scanner's accept rules, one row per case.
import { describe, expect, test } from 'vitest';
import { acceptScannedText } from '../../../web/src/screens/scan-accept';

const lan = (address: string) => ({ kind: 'lan', address });
const wan = (roomId: string, server: { serverAddr: string; token: string } | null) => ({ kind: 'wan', roomId, server });

describe('accept rules', () => {
  test.each([
    ['bare LAN address', 'ws://192.168.1.5:9527', lan('ws://192.168.1.5:9527')],
    ['bare LAN address, upper-case scheme', 'WS://192.168.1.5:9527', lan('WS://192.168.1.5:9527')],
    ['bare address with a trailing slash', 'ws://192.168.1.5:9527/', null],
    ['bare wss address', 'wss://192.168.1.5:9527', null],
    ['bare host name', 'ws://host:9527', null],
    ['four-digit room id', '1234', wan('1234', null)],
    ['room id trimmed of white space and line breaks', '  1234\n', wan('1234', null)],
    ['five digits', '12345', null],
    ['letters in the id', '12a4', null],
    ['LAN webUrl', 'http://10.0.0.2:9526/?ws=ws://10.0.0.2:9527', lan('ws://10.0.0.2:9527')],
    ['tunnel-domain invitation', 'https://d.example:8443/?ws=wss://d.example:8443/ws', lan('wss://d.example:8443/ws')],
    ['upper-case "/WS" path', 'HTTPS://d.example/?ws=WSS://d.example/WS', lan('WSS://d.example/WS')],
    ['ws parameter with another path, four-digit room', 'https://d/?ws=ws://h:1/other&room=5678', wan('5678', { serverAddr: '', token: '' })],
    ['ws parameter with another path, room abc', 'https://d/?ws=ws://h:1/other&room=abc', null],
    ['qualifying ws and a room', 'http://d/?ws=ws://h:1&room=5678', lan('ws://h:1')],
    [
      'internet invitation with server and token',
      'https://d.example/?room=1234&srv=wss%3A%2F%2Frelay.example&token=a+b&proto=ws_relay',
      wan('1234', { serverAddr: 'wss://relay.example', token: 'a b' }),
    ],
    ['internet invitation with a non-numeric room', 'https://d.example/?room=r_77', null],
    ['link that does not parse', 'http://[bad/?ws=ws://h:1', null],
    ['link without parameters', 'https://d.example/', null],
    ['other text', 'hello', null],
    ['ws parameter with white space in its host', 'https://d/?ws=ws://a%20b:1', null],
  ])('%s', (_name, text, expected) => {
    expect(acceptScannedText(text)).toEqual(expected);
  });
});

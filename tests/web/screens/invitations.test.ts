// The invitation builders and the create road's address checks.
import { describe, expect, test } from 'vitest';
import { fixedRoomId, isLoopbackAddress } from '../../../web/src/screens/create-room';
import { domainInvitation, internetInvitation } from '../../../web/src/screens/invitations';
import { readInviteLink } from '../../../web/src/screens/join-roads';

describe('tunnel-domain invitation', () => {
  test.each([
    ['D', 'party.example.com', 'https://party.example.com/?ws=wss://party.example.com/ws'],
    ['https://D', 'https://party.example.com', 'https://party.example.com/?ws=wss://party.example.com/ws'],
    ['http://D:8080', 'http://party.example.com:8080', 'http://party.example.com:8080/?ws=ws://party.example.com:8080/ws'],
    ['D:8443', 'party.example.com:8443', 'https://party.example.com:8443/?ws=wss://party.example.com:8443/ws'],
    ['default port, path dropped', 'https://Party.Example.com:443/path?q=1#f', 'https://party.example.com/?ws=wss://party.example.com/ws'],
  ])('%s', (_name, domain, expected) => {
    expect(domainInvitation(domain)).toBe(expected);
  });

  test.each(['https://exa mple.com', 'https://[::1', 'party.example.com:99999', 'https://'])('"%s" does not parse', (domain) => {
    expect(() => domainInvitation(domain)).toThrow();
  });
});

describe('internet invitation', () => {
  test.each([
    ['domain, relay, no token', ['party.example.com', 'wss://R', '1234', '', 'ws_relay'], 'https://party.example.com/?room=1234&srv=wss%3A%2F%2FR&proto=ws_relay'],
    ['server only: its scheme becomes https', ['', 'wss://relay.example:8443', '8888', 'tok en', 'ws_relay'], 'https://relay.example:8443/?room=8888&srv=wss%3A%2F%2Frelay.example%3A8443&token=tok+en&proto=ws_relay'],
    ['domain only: no srv', ['https://party.example.com/', '', 'r_1', '', 'mqtt_wss'], 'https://party.example.com/?room=r_1&proto=mqtt_wss'],
    ['an existing room parameter is replaced', ['https://d.example/?room=1&x=2', '', '5678', '', 'ws_relay'], 'https://d.example/?room=5678&x=2&proto=ws_relay'],
    ['schemeless broker', ['', 'broker.example:8084/mqtt', '1234', '', 'mqtt_wss'], 'https://broker.example:8084/mqtt?room=1234&srv=broker.example%3A8084%2Fmqtt&proto=mqtt_wss'],
  ] as const)('%s', (_name, args, expected) => {
    expect(internetInvitation(args[0], args[1], args[2], args[3], args[4])).toBe(expected);
  });

  test('an address that does not parse raises', () => {
    expect(() => internetInvitation('https://bad host', '', '1234', '', 'ws_relay')).toThrow();
  });
});

describe('create road checks', () => {
  test.each([
    ['https://LOCALHOST', true],
    ['http://127.0.0.1:8080', true],
    ['https://localhost.example.com', true],
    ['localhost:8080', false],
    ['https://party.example.com', false],
  ])('loopback test of %s', (address, loopback) => {
    expect(isLoopbackAddress(address)).toBe(loopback);
  });

  test.each([
    ['房间 8888', '8888'],
    ['房间', ''],
    ['a.b', 'ab'],
    ['r_7-x', 'r_7-x'],
  ])('fixed room id %s -> "%s"', (text, id) => {
    expect(fixedRoomId(text)).toBe(id);
  });
});

describe('pasted links', () => {
  test.each([
    ['http://10.0.0.2:9526/?ws=ws://10.0.0.2:9527', { ws: 'ws://10.0.0.2:9527' }],
    ['https://d/?room=r1&srv=wss%3A%2F%2FR&token=t', { room: 'r1', srv: 'wss://R', token: 't' }],
    ['https://d/?room=r1', { room: 'r1', srv: '', token: '' }],
    ['https://d/?x=1', null],
    ['ws://10.0.0.2:9527', null],
    ['http://[bad', null],
  ])('%s', (text, expected) => {
    expect(readInviteLink(text)).toEqual(expected);
  });
});

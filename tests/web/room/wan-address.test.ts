import { describe, expect, test } from 'vitest';
import { defaultMqttBrokers } from '../../../web/src/room/brokers';
import { mqttOptions } from '../../../web/src/room/transports/mqtt-link';
import {
  brokerList,
  isRelayAddress,
  isValidWanRoomId,
  relayUrl,
  roomServerAddress,
  topicAction,
  topicState,
} from '../../../web/src/room/wan-address';

describe('relay or broker', () => {
  test.each([
    ['ws://relay.example:8080', true],
    ['WSS://relay.example', true],
    ['wss://relay.example/room', true],
    ['wss://broker.example:8084/mqtt', false],
    ['ws://broker.example/MQTT', true],
    ['broker.example:8084', false],
    ['1.2.3.4:9000', false],
    ['http://relay.example', false],
    ['', false],
  ])('%s -> relay %s', (addr, relay) => {
    expect(isRelayAddress(addr)).toBe(relay);
  });
});

describe("a new room's server address", () => {
  test.each([
    // typed, relay chosen, used (and carried by the invitation)
    ['1.2.3.4:8080', true, 'ws://1.2.3.4:8080'],
    [' relay.example:9000/path ', true, 'ws://relay.example:9000/path'],
    ['ws://1.2.3.4:8080', true, 'ws://1.2.3.4:8080'],
    ['WSS://relay.example/r', true, 'WSS://relay.example/r'],
    ['', true, ''],
    ['1.2.3.4:8080', false, '1.2.3.4:8080'],
    ['wss://broker.example:8084/mqtt', false, 'wss://broker.example:8084/mqtt'],
  ])('%s, relay %s -> %s', (typed, relay, used) => {
    expect(roomServerAddress(typed, relay)).toBe(used);
  });

  test('with the relay chosen, "IP:端口" is a relay; with MQTT chosen it stays a broker', () => {
    expect(isRelayAddress(roomServerAddress('1.2.3.4:8080', true))).toBe(true);
    expect(brokerList(roomServerAddress('1.2.3.4:8080', false), false)).toEqual(['ws://1.2.3.4:8080/mqtt']);
  });
});

describe('relay address', () => {
  test.each([
    ['no query gets ?', 'ws://r.example:8080', '8888', '', 'ws://r.example:8080?room=8888'],
    ['a query gets &', 'wss://r.example/ws?x=1', '8888', '', 'wss://r.example/ws?x=1&room=8888'],
    ['token percent-encoded', 'ws://r.example', 'a_b-1', 'p w&d=?', 'ws://r.example?room=a_b-1&token=p%20w%26d%3D%3F'],
    ['no token, no parameter', 'ws://r.example', '1', '', 'ws://r.example?room=1'],
  ])('%s', (_case, addr, room, token, expected) => {
    expect(relayUrl(addr, room, token)).toBe(expected);
  });
});

describe('broker list', () => {
  test.each([
    ['schemeless on http', 'broker.example:8083', false, 'ws://broker.example:8083/mqtt'],
    ['schemeless on https', 'broker.example:8084', true, 'wss://broker.example:8084/mqtt'],
    ['own scheme kept', 'WSS://b.example:1/mqtt', false, 'WSS://b.example:1/mqtt'],
    ['"/mqtt/" used as "/mqtt"', 'wss://b.example/mqtt/', false, 'wss://b.example/mqtt'],
    ['trailing slash replaced', 'wss://b.example:8084/', false, 'wss://b.example:8084/mqtt'],
    ['"/MQTT" any case kept', 'ws://b.example/MQTT', false, 'ws://b.example/MQTT'],
    ['other path gets /mqtt', 'ws://b.example/x', false, 'ws://b.example/x/mqtt'],
  ])('%s', (_case, addr, secure, expected) => {
    expect(brokerList(addr, secure)).toEqual([expected]);
  });

  test('no address: the two default brokers in order', () => {
    expect(brokerList('', true)).toEqual([
      'wss://broker.emqx.io:8084/mqtt',
      'wss://broker.hivemq.com:8884/mqtt',
    ]);
    expect(defaultMqttBrokers).toHaveLength(2);
  });
});

describe('room ids and topics', () => {
  test.each([
    ['8888', true],
    ['Room_1-a', true],
    ['', false],
    ['a/b', false],
    ['a+b', false],
    ['a#', false],
    ['a b', false],
    ['房间', false],
  ])('%s -> %s', (id, ok) => {
    expect(isValidWanRoomId(id)).toBe(ok);
  });

  test('topics', () => {
    expect(topicState('8888')).toBe('mirthwick/v1/room/8888/state');
    expect(topicAction('8888')).toBe('mirthwick/v1/room/8888/action');
  });
});

describe('MQTT options', () => {
  test('without a token no user name or password', () => {
    const o = mqttOptions('p_abc123', '');
    expect(o).toMatchObject({ clean: true, connectTimeout: 7000, reconnectPeriod: 2500, keepalive: 20 });
    expect(o.clientId).toMatch(/^mw_p_abc123_[0-9a-z]{4}$/);
    expect(o).not.toHaveProperty('username');
    expect(o).not.toHaveProperty('password');
  });

  test('with a token', () => {
    expect(mqttOptions('p_abc123', 's3cret')).toMatchObject({ username: 'mirthwick', password: 's3cret' });
  });
});

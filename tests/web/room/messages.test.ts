import { describe, expect, test } from 'vitest';
import { initialRoomState, type GameType } from '../../../web/src/room/types';
import { HOST_ID, makeRoom, playerIds, protocolPeer } from './fake-room';

const validState = () => ({
  ...initialRoomState(),
  roomId: '4321',
  gameType: 'wheel',
  players: [{ id: HOST_ID, name: '<b>h</b>', isHost: true }],
  gameData: { spinSeq: 1 },
});

describe('host receiving', () => {
  const GUEST = playerIds(1)[0];
  test.each([
    ['guest action', { type: 'ACTION', playerId: GUEST, action: { type: 'WHEEL_SPIN' } }, 1],
    ['action under the host id', { type: 'ACTION', playerId: HOST_ID, action: { type: 'WHEEL_SPIN' } }, 0],
    ['malformed player id', { type: 'ACTION', playerId: 'p_<x>', action: { type: 'WHEEL_SPIN' } }, 0],
    ['missing action', { type: 'ACTION', playerId: GUEST }, 0],
    ['action not a record', { type: 'ACTION', playerId: GUEST, action: 'WHEEL_SPIN' }, 0],
    ['action as a list', { type: 'ACTION', playerId: GUEST, action: [{ type: 'X' }] }, 0],
    ['action without type', { type: 'ACTION', playerId: GUEST, action: { wireId: 1 } }, 0],
    ['action with empty type', { type: 'ACTION', playerId: GUEST, action: { type: '' } }, 0],
  ])('%s', (_case, message, forwarded) => {
    const { device, actions, sent } = protocolPeer({ isHost: true, gameType: 'wheel', guests: 1 });
    device.receive(JSON.stringify(message));
    expect(actions).toHaveLength(forwarded);
    expect(sent).toHaveLength(0);
  });

  // Only the room's players act in it: a device refused at the door, or one
  // whose JOIN has not arrived, is not one of them.
  test.each<[string, GameType, boolean, string, boolean]>([
    ['a seated guest of an open room', 'bomb', false, GUEST, true],
    ['a seated guest of a locked room', 'wheel', true, GUEST, true],
    ['a device refused from a full room', 'bomb', false, 'p_out000', false],
    ['a device refused from a locked room', 'wheel', true, 'p_out000', false],
    ['a device not yet admitted to an open room', 'wheel', false, 'p_out000', false],
  ])('action of %s', (_case, gameType, locked, playerId, applied) => {
    const { device, actions } = protocolPeer({ isHost: true, gameType, guests: 1, locked });
    device.receive(JSON.stringify({ type: 'ACTION', playerId, action: { type: 'BOMB_START' } }));
    expect(actions).toEqual(applied ? [[playerId, { type: 'BOMB_START' }]] : []);
  });

  test.each([
    ['own STATE_SYNC echoed back', { type: 'STATE_SYNC', state: validState() }, []],
    ['own ROOM_LOCK echoed back', { type: 'ROOM_LOCK', locked: true }, []],
    ['unknown type', { type: 'KICK', playerId: 'p_abc123' }, []],
    ['REQUEST_SYNC', { type: 'REQUEST_SYNC', playerId: 'p_abc123' }, ['STATE_SYNC']],
  ])('%s', (_case, message, replies) => {
    const { device, sent } = protocolPeer({ isHost: true });
    const before = JSON.stringify(device.state);
    device.receive(JSON.stringify(message));
    expect(sent.map((m) => m.type)).toEqual(replies);
    expect(JSON.stringify(device.state)).toBe(before);
  });
});

describe('malformed frames change nothing and throw nothing', () => {
  test.each([
    ['not JSON', '{"type":'],
    ['JSON null', 'null'],
    ['a number', '7'],
    ['a list', '[{"type":"JOIN"}]'],
    ['no type', '{"player":{"id":"p_abc123","name":"x"}}'],
    ['type not a text', '{"type":5}'],
    ['binary payload', new ArrayBuffer(4)],
    ['oversized frame', JSON.stringify({ type: 'JOIN', player: { id: 'p_abc123', name: 'x' }, pad: 'x'.repeat(1 << 20) })],
    ['JOIN without player', '{"type":"JOIN"}'],
    ['JOIN with player null', '{"type":"JOIN","player":null}'],
  ])('%s', (_case, frame) => {
    for (const isHost of [true, false]) {
      const { device, sent, actions } = protocolPeer({ isHost, gameType: 'wheel' });
      const before = JSON.stringify(device.state);
      expect(() => device.receive(frame)).not.toThrow();
      expect(JSON.stringify(device.state)).toBe(before);
      expect(sent).toHaveLength(0);
      expect(actions).toHaveLength(0);
    }
  });
});

describe('guest receiving', () => {
  test('a well-formed STATE_SYNC replaces the state and redraws', () => {
    const { device, redraws } = protocolPeer({ isHost: false });
    device.receive(JSON.stringify({ type: 'STATE_SYNC', state: validState() }));
    expect(device.state).toEqual(validState());
    expect(redraws()).toBe(1);
  });

  test('a STATE_SYNC without gameData gets none', () => {
    const { device } = protocolPeer({ isHost: false });
    const { gameData: _omit, ...rest } = validState();
    device.receive(JSON.stringify({ type: 'STATE_SYNC', state: rest }));
    expect(device.state.gameData).toBeNull();
  });

  test.each<[string, string | undefined, string, boolean]>([
    // case, the guest's room (none on the LAN), the state's room, taken
    ['its own room', 'r7', 'r7', true],
    ['another room', 'r7', 'zz99', false],
    ['no room', 'r7', '', false],
    ['its id in other letters', 'r7', 'R7', false],
    ['on the LAN, any room', undefined, 'zz99', true],
  ])('a STATE_SYNC naming %s', (_case, roomId, stateRoom, taken) => {
    const { device, redraws } = protocolPeer({ isHost: false, roomId });
    const before = JSON.stringify(device.state);
    device.receive(JSON.stringify({ type: 'STATE_SYNC', state: { ...validState(), roomId: stateRoom } }));
    expect(taken ? device.state.roomId : JSON.stringify(device.state)).toBe(taken ? stateRoom : before);
    expect(redraws()).toBe(taken ? 1 : 0);
  });

  const broken: Array<[string, (s: Record<string, unknown>) => unknown]> = [
    ['state missing', () => undefined],
    ['state a text', () => 'x'],
    ['roomId a number', (s) => ({ ...s, roomId: 4321 })],
    ['locked a text', (s) => ({ ...s, locked: 'no' })],
    ['unknown game type', (s) => ({ ...s, gameType: 'chess' })],
    ['players not a list', (s) => ({ ...s, players: {} })],
    ['player without name', (s) => ({ ...s, players: [{ id: HOST_ID, isHost: true }] })],
    ['player with malformed id', (s) => ({ ...s, players: [{ id: '"><x', name: 'a', isHost: true }] })],
    ['player isHost a text', (s) => ({ ...s, players: [{ id: HOST_ID, name: 'a', isHost: 'yes' }] })],
    ['gameData a list', (s) => ({ ...s, gameData: [] })],
  ];
  test.each(broken)('ignores a STATE_SYNC with %s', (_case, mutate) => {
    const { device, redraws } = protocolPeer({ isHost: false });
    const before = JSON.stringify(device.state);
    device.receive(JSON.stringify({ type: 'STATE_SYNC', state: mutate(validState()) }));
    expect(JSON.stringify(device.state)).toBe(before);
    expect(redraws()).toBe(0);
  });

  test.each([
    ['another guest JOIN', { type: 'JOIN', player: { id: 'p_abc123', name: 'x' } }],
    ['another guest ACTION', { type: 'ACTION', playerId: 'p_abc123', action: { type: 'ROLL_ALL' } }],
    ['host ROOM_LOCK', { type: 'ROOM_LOCK', locked: true }],
  ])('drops %s', (_case, message) => {
    const { device, sent, redraws } = protocolPeer({ isHost: false });
    device.receive(JSON.stringify(message));
    expect(device.state.players).toEqual([]);
    expect(device.state.locked).toBe(false);
    expect(sent).toHaveLength(0);
    expect(redraws()).toBe(0);
  });
});

describe('sending', () => {
  test('the host locks with ROOM_LOCK before the STATE_SYNC that carries it', () => {
    const { client, sent } = makeRoom({ isHost: true });
    client.setLocked(true);
    expect(sent.map((m) => m.type)).toEqual(['ROOM_LOCK', 'STATE_SYNC']);
    expect(sent[0]).toEqual({ type: 'ROOM_LOCK', locked: true });
    expect((sent[1].state as { locked: boolean }).locked).toBe(true);
  });

  test('the state travels with its fields in order', () => {
    const { client, sent } = makeRoom({ isHost: true });
    client.broadcastState();
    expect(Object.keys(sent[0].state as object)).toEqual(['roomId', 'locked', 'gameType', 'players', 'gameData']);
  });

  test('a guest sends its actions and does not touch its copy', () => {
    const { client, sent } = makeRoom({ isHost: false });
    client.sendAction({ type: 'ROLL_ALL' });
    expect(sent).toEqual([{ type: 'ACTION', playerId: 'p_guest0', action: { type: 'ROLL_ALL' } }]);
    client.broadcastState();
    client.setLocked(true);
    expect(sent).toHaveLength(1);
  });

  test('the host applies its own action directly, sending nothing', () => {
    const { client, sent, actions } = makeRoom({ isHost: true });
    client.sendAction({ type: 'ROLL_ALL' });
    expect(actions).toEqual([[HOST_ID, { type: 'ROLL_ALL' }]]);
    expect(sent).toHaveLength(0);
  });

  test('nothing is queued while the socket is not open', () => {
    const { client, sent, socket } = makeRoom({ isHost: true });
    socket.readyState = 3;
    client.broadcastState();
    expect(sent).toHaveLength(0);
  });
});

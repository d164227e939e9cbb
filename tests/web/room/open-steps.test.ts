// What each side sends when its transport comes up.
import { describe, expect, test } from 'vitest';
import { onBrokerConnect, onSocketOpen, onSubscribed, type Peer, type Step } from '../../../web/src/room/protocol';
import { initialRoomState, type RoomState } from '../../../web/src/room/types';

const peer = (isHost: boolean): Peer => ({
  playerId: isHost ? 'p_host00' : 'p_guest0',
  playerName: isHost ? 'h' : 'g',
  isHost,
  playerLimit: () => 2,
});

describe('a transport coming up', () => {
  test.each<[string, boolean, (p: Peer, s: RoomState) => Step, string[], boolean]>([
    // case, host, event, messages sent, drawn
    ['host socket opens', true, onSocketOpen, ['STATE_SYNC'], true],
    ['guest socket opens', false, onSocketOpen, ['JOIN'], false],
    ['host broker connects', true, onBrokerConnect, ['STATE_SYNC'], true],
    ['guest broker connects: it waits for its subscription', false, onBrokerConnect, [], false],
    ['guest subscribed', false, onSubscribed, ['JOIN', 'REQUEST_SYNC'], false],
    ['host subscribed', true, onSubscribed, [], false],
  ])('%s', (_case, isHost, event, types, drawn) => {
    const state = initialRoomState();
    const step = event(peer(isHost), state);
    expect(step.send.map((m) => m.type)).toEqual(types);
    expect(step.changed).toBe(drawn);
    expect(step.state).toBe(state);
    expect(step.action).toBeNull();
  });

  test('a guest names itself in JOIN and in REQUEST_SYNC', () => {
    expect(onSubscribed(peer(false), initialRoomState()).send).toEqual([
      { type: 'JOIN', player: { id: 'p_guest0', name: 'g' } },
      { type: 'REQUEST_SYNC', playerId: 'p_guest0' },
    ]);
  });
});

import { describe, expect, test } from 'vitest';
import type { GameType } from '../../../web/src/room/types';
import { protocolPeer } from './fake-room';

const join = (id: unknown, name: unknown) => JSON.stringify({ type: 'JOIN', player: { id, name } });

describe('host admission', () => {
  test.each<[string, GameType, number, boolean, boolean]>([
    // case, game, guests already in, locked, admitted
    ['two-player room with host alone', 'dice', 0, false, true],
    ['two-player room already full', 'dice', 1, false, false],
    ['poker full at two', 'poker', 1, false, false],
    ['wheel with 18 guests takes a 20th player', 'wheel', 18, false, true],
    ['wheel refuses a 21st player', 'wheel', 19, false, false],
    ['roulette refuses a 21st player', 'roulette', 19, false, false],
    ['dream_jinhua takes a 20th player', 'dream_jinhua', 18, false, true],
    ['locked room refuses', 'wheel', 0, true, false],
  ])('%s', (_case, gameType, guests, locked, admitted) => {
    const { device, sent } = protocolPeer({ isHost: true, gameType, guests, locked });
    device.receive(join('p_new123', 'Ann'));
    expect(device.state.players.some((p) => p.id === 'p_new123')).toBe(admitted);
    // Admitted or not, everyone gets the whole state.
    expect(sent.map((m) => m.type)).toEqual(['STATE_SYNC']);
  });

  test('a repeated JOIN adds nobody and keeps the name', () => {
    const { device, sent } = protocolPeer({ isHost: true, gameType: 'wheel' });
    device.receive(join('p_abc123', 'First'));
    device.receive(join('p_abc123', 'Second'));
    expect(device.state.players.map((p) => p.name)).toEqual(['host', 'First']);
    expect(sent).toHaveLength(2);
  });

  test.each([
    ['id without prefix', 'abc123', 'x'],
    ['id too short', 'p_abc12', 'x'],
    ['id too long', 'p_abc1234', 'x'],
    ['id with capitals', 'p_ABC123', 'x'],
    ['id not a text', 42, 'x'],
    ['name not a text', 'p_abc123', { html: '<b>' }],
    ['name missing', 'p_abc123', undefined],
  ])('refuses a JOIN with %s', (_case, id, name) => {
    const { device, sent } = protocolPeer({ isHost: true, gameType: 'wheel' });
    device.receive(join(id, name));
    expect(device.state.players).toHaveLength(1);
    expect(sent).toHaveLength(0);
  });

  test.each([
    ['short name kept', 'Ann', 'Ann'],
    ['cut to 8 units', '123456789', '12345678'],
    ['markup kept as text', '<b>x</b>', '<b>x</b>'],
    ['emoji pair not split at the edge', '1234567🍺', '1234567'],
    ['emoji pair inside kept', '123456🍺', '123456🍺'],
  ])('name rule: %s', (_case, sentName, stored) => {
    const { device } = protocolPeer({ isHost: true, gameType: 'wheel' });
    device.receive(join('p_abc123', sentName));
    expect(device.state.players[1]).toEqual({ id: 'p_abc123', name: stored, isHost: false });
  });
});

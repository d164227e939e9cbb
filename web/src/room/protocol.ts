// The room protocol as pure steps: this device's state and one event (a
// message received, the transport opening) give the next state, the messages
// to send and whether to draw. Nothing here touches a socket or a callback.
import { isGameAction, isRecord, isRoomState, joiningPlayer, parseMessage } from './message-check';
import { isPlayerId } from './player-id';
import type { GameAction, GameType, RoomMessage, RoomState } from './types';

/** This device as the protocol sees it. */
export interface Peer {
  playerId: string;
  playerName: string;
  isHost: boolean;
  /** Players the room admits while `gameType` runs, the host included. */
  playerLimit: (gameType: GameType) => number;
}

export interface Step {
  /** The state after the event; the same object when it did not change. */
  state: RoomState;
  /** Messages to write, in this order. */
  send: RoomMessage[];
  /** The state is to be drawn, after the messages are written. */
  changed: boolean;
  /** On the host: a guest's action for the dispatcher. */
  action: { actorId: string; action: GameAction } | null;
}

const unchanged = (state: RoomState): Step => ({ state, send: [], changed: false, action: null });

export const joinMessage = (peer: Peer): RoomMessage => ({
  type: 'JOIN',
  player: { id: peer.playerId, name: peer.playerName },
});

export const actionMessage = (peer: Peer, action: GameAction): RoomMessage => ({
  type: 'ACTION',
  playerId: peer.playerId,
  action,
});

export const lockMessage = (locked: boolean): RoomMessage => ({ type: 'ROOM_LOCK', locked });

/** The host's broadcast: the whole state to every device, then drawn here. A guest sends no state. */
export function broadcast(peer: Peer, state: RoomState): Step {
  if (!peer.isHost) return unchanged(state);
  return { state, send: [{ type: 'STATE_SYNC', state }], changed: true, action: null };
}

/** A socket opened: the host sends its state, a guest asks to join. */
export function onSocketOpen(peer: Peer, state: RoomState): Step {
  return peer.isHost ? broadcast(peer, state) : { ...unchanged(state), send: [joinMessage(peer)] };
}

/** A broker connection: the host sends its state; a guest waits for its subscription. */
export function onBrokerConnect(peer: Peer, state: RoomState): Step {
  return peer.isHost ? broadcast(peer, state) : unchanged(state);
}

/** A guest's subscription to the room's state is in place: it joins and asks for the state. */
export function onSubscribed(peer: Peer, state: RoomState): Step {
  if (peer.isHost) return unchanged(state);
  return { ...unchanged(state), send: [joinMessage(peer), { type: 'REQUEST_SYNC', playerId: peer.playerId }] };
}

function admits(peer: Peer, state: RoomState, id: string): boolean {
  return !state.players.some((p) => p.id === id) && !state.locked && state.players.length < peer.playerLimit(state.gameType);
}

/** One parsed message of any shape. */
export function receive(peer: Peer, state: RoomState, message: unknown): Step {
  if (!isRecord(message) || typeof message.type !== 'string') return unchanged(state);
  if (!peer.isHost) {
    // A guest takes the host's state whole and drops everything else it overhears.
    if (message.type !== 'STATE_SYNC' || !isRoomState(message.state)) return unchanged(state);
    const s = message.state;
    const next = { roomId: s.roomId, locked: s.locked, gameType: s.gameType, players: s.players, gameData: s.gameData ?? null };
    return { state: next, send: [], changed: true, action: null };
  }
  switch (message.type) {
    case 'JOIN': {
      const player = joiningPlayer(message);
      if (!player) return unchanged(state);
      // Admitted or not, everyone gets the whole state; a refused player finds itself absent.
      const next = admits(peer, state, player.id)
        ? { ...state, players: [...state.players, { id: player.id, name: player.name, isHost: false }] }
        : state;
      return broadcast(peer, next);
    }
    case 'REQUEST_SYNC':
      return broadcast(peer, state);
    case 'ACTION':
      // The host's own inputs never arrive as messages.
      if (!isPlayerId(message.playerId) || message.playerId === peer.playerId || !isGameAction(message.action)) {
        return unchanged(state);
      }
      return { ...unchanged(state), action: { actorId: message.playerId, action: message.action } };
    default:
      // Its own STATE_SYNC and ROOM_LOCK come back on the LAN; nothing else is the host's to take.
      return unchanged(state);
  }
}

/** One received frame: text that does not parse as a message changes nothing. */
export function receiveText(peer: Peer, state: RoomState, text: unknown): Step {
  const message = parseMessage(text);
  return message ? receive(peer, state, message) : unchanged(state);
}

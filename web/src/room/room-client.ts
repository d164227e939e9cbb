// The page's one room client: holds this device's copy of the room state,
// speaks the room protocol over one transport, admits players on the host and
// hands every guest's input to the host's dispatcher.
import { connect as mqttConnect, type IClientOptions, type MqttClient } from 'mqtt';
import { isGameAction, isRecord, isRoomState, joiningPlayer, parseMessage } from './message-check';
import { isPlayerId, randomBase36 } from './player-id';
import { initialRoomState, playerLimit, type GameAction, type RoomState } from './types';
import { brokerList, isRelayAddress, isValidWanRoomId, relayUrl, topicAction, topicState } from './wan-address';

export const HEARTBEAT_MS = 12_000;
const WS_OPEN = 1;

export interface WanConfig {
  serverAddr?: string;
  token?: string;
  [field: string]: unknown;
}

export interface RoomClientOptions {
  playerId: string;
  playerName: string;
  isHost: boolean;
  transportMode?: string;
  wanConfig?: WanConfig | null;
  onStateChange: (state: RoomState) => void;
  onConnectionChange: (open: boolean) => void;
  /** The room's WebSocket closed or failed before it ever opened. */
  onConnectFailed?: () => void;
}

export const mqttOptionsBase = {
  clean: true,
  connectTimeout: 7000,
  reconnectPeriod: 2500,
  keepalive: 20,
} as const;

export function mqttOptions(playerId: string, token: string, random: () => number = Math.random): IClientOptions {
  const options: IClientOptions = { ...mqttOptionsBase, clientId: 'mw_' + playerId + '_' + randomBase36(4, random) };
  if (token) {
    options.username = 'mirthwick';
    options.password = token;
  }
  return options;
}

function pageIsSecure(): boolean {
  return typeof location !== 'undefined' && location.protocol === 'https:';
}

export class RoomClient {
  readonly playerId: string;
  readonly playerName: string;
  readonly isHost: boolean;
  readonly transportMode: string;
  readonly wanConfig: WanConfig;
  onStateChange: (state: RoomState) => void;
  onConnectionChange: (open: boolean) => void;
  onConnectFailed: () => void;
  onPlayerActionAsHost: ((actorId: string, action: GameAction) => void) | null = null;
  state: RoomState = initialRoomState();
  connected = false;
  ws: WebSocket | null = null;
  mqttClient: MqttClient | null = null;
  heartbeatTimer: ReturnType<typeof setInterval> | null = null;

  constructor(options: RoomClientOptions) {
    this.playerId = options.playerId;
    this.playerName = options.playerName;
    this.isHost = options.isHost;
    this.transportMode = options.transportMode ?? 'lan';
    this.wanConfig = options.wanConfig ?? {};
    this.onStateChange = options.onStateChange;
    this.onConnectionChange = options.onConnectionChange;
    this.onConnectFailed = options.onConnectFailed ?? (() => {});
  }

  connect(target: unknown): void {
    this.disconnect();
    const text = String(target ?? '').trim();
    if (this.transportMode === 'wan') this._connectWan(text, 0);
    else this._connectLan(text);
  }

  broadcastState(): void {
    if (!this.isHost) return;
    this._sendRaw({ type: 'STATE_SYNC', state: this.state });
    this.onStateChange(this.state);
  }

  sendAction(action: GameAction): void {
    if (this.isHost) {
      this.onPlayerActionAsHost?.(this.playerId, action);
      return;
    }
    this._sendRaw({ type: 'ACTION', playerId: this.playerId, action });
  }

  setLocked(locked: boolean): void {
    if (!this.isHost) return;
    this.state.locked = !!locked;
    this._sendRaw({ type: 'ROOM_LOCK', locked: this.state.locked });
    this.broadcastState();
  }

  disconnect(): void {
    if (this.heartbeatTimer !== null) {
      clearInterval(this.heartbeatTimer);
      this.heartbeatTimer = null;
    }
    const ws = this.ws;
    this.ws = null;
    if (ws) {
      try {
        ws.close();
      } catch {
        // already closed
      }
    }
    const client = this.mqttClient;
    this.mqttClient = null;
    if (client) {
      try {
        client.end(true);
      } catch {
        // already ended
      }
    }
    this.connected = false;
  }

  /** The receive side; takes a parsed message of any shape. */
  _handleIncomingMessage(message: unknown): void {
    if (!isRecord(message) || typeof message.type !== 'string') return;
    if (!this.isHost) {
      if (message.type === 'STATE_SYNC' && isRoomState(message.state)) {
        const s = message.state;
        this.state = { roomId: s.roomId, locked: s.locked, gameType: s.gameType, players: s.players, gameData: s.gameData ?? null };
        this.onStateChange(this.state);
      }
      return;
    }
    switch (message.type) {
      case 'JOIN': {
        const player = joiningPlayer(message);
        if (!player) return;
        const st = this.state;
        if (!st.players.some((p) => p.id === player.id) && !st.locked && st.players.length < playerLimit(st.gameType)) {
          st.players.push({ id: player.id, name: player.name, isHost: false });
        }
        this.broadcastState();
        return;
      }
      case 'REQUEST_SYNC':
        this.broadcastState();
        return;
      case 'ACTION':
        if (!isPlayerId(message.playerId) || message.playerId === this.playerId || !isGameAction(message.action)) return;
        this.onPlayerActionAsHost?.(message.playerId, message.action);
        return;
      default:
        return;
    }
  }

  /** Parses one received text and handles it; nothing a peer sends may escape. */
  _receiveText(text: unknown): void {
    const message = parseMessage(text);
    if (!message) return;
    try {
      this._handleIncomingMessage(message);
    } catch (err) {
      console.error('room message dropped', err);
    }
  }

  _sendRaw(message: object): void {
    const text = JSON.stringify(message);
    if (this.mqttClient) {
      if (this.mqttClient.connected && this.state.roomId) {
        const topic = this.isHost ? topicState(this.state.roomId) : topicAction(this.state.roomId);
        this.mqttClient.publish(topic, text, { qos: 0, retain: false });
      }
      return;
    }
    if (this.ws && this.ws.readyState === WS_OPEN) this.ws.send(text);
  }

  _topicState(roomId: string): string {
    return topicState(roomId);
  }

  _topicAction(roomId: string): string {
    return topicAction(roomId);
  }

  private _sendJoin(): void {
    this._sendRaw({ type: 'JOIN', player: { id: this.playerId, name: this.playerName } });
  }

  _connectLan(address: string): void {
    let ws: WebSocket;
    try {
      ws = new WebSocket(address);
    } catch (err) {
      // An address the platform refuses outright never opens.
      console.error('cannot open room socket', err);
      queueMicrotask(() => this.onConnectFailed());
      return;
    }
    this.ws = ws;
    let opened = false;
    ws.onopen = () => {
      if (this.ws !== ws) return;
      opened = true;
      this.connected = true;
      this.onConnectionChange(true);
      if (this.isHost) this.broadcastState();
      else this._sendJoin();
    };
    ws.onmessage = (event) => {
      if (this.ws !== ws) return;
      this._receiveText(event.data);
    };
    ws.onclose = () => {
      if (this.ws !== ws) return;
      this.connected = false;
      this.onConnectionChange(false);
      if (!opened) this.onConnectFailed();
    };
  }

  _connectWan(roomId: string, brokerIndex = 0): void {
    if (!roomId || !isValidWanRoomId(roomId)) return;
    this.state.roomId = roomId;
    const addr = String(this.wanConfig.serverAddr ?? '').trim();
    const token = String(this.wanConfig.token ?? '').trim();
    if (isRelayAddress(addr)) {
      this._connectLan(relayUrl(addr, roomId, token));
      return;
    }
    const brokers = brokerList(addr, pageIsSecure());
    const url = brokers[brokerIndex % brokers.length];
    let client: MqttClient;
    try {
      client = mqttConnect(url, mqttOptions(this.playerId, token));
    } catch (err) {
      console.error('cannot open broker connection', err);
      return;
    }
    this.mqttClient = client;
    let everConnected = false;
    let movedOn = false;
    // Before the first connection a refused broker may show up only as a close
    // (browsers report no error for a failed WebSocket), so both count.
    const tryNextBroker = (beforeFirstConnect: boolean) => {
      if (this.mqttClient !== client || movedOn) return;
      if (!beforeFirstConnect || brokerIndex + 1 >= brokers.length) return;
      movedOn = true;
      this.mqttClient = null;
      try {
        client.end(true);
      } catch {
        // already ended
      }
      this._connectWan(roomId, brokerIndex + 1);
    };
    client.on('connect', () => {
      if (this.mqttClient !== client) return;
      everConnected = true;
      this.connected = true;
      this.onConnectionChange(true);
      if (this.isHost) {
        client.subscribe(topicAction(roomId), { qos: 0 });
        this.broadcastState();
        if (this.heartbeatTimer !== null) clearInterval(this.heartbeatTimer);
        this.heartbeatTimer = setInterval(() => {
          if (this.connected) this.broadcastState();
        }, HEARTBEAT_MS);
      } else {
        client.subscribe(topicState(roomId), { qos: 0 }, () => {
          if (this.mqttClient !== client) return;
          this._sendJoin();
          this._sendRaw({ type: 'REQUEST_SYNC', playerId: this.playerId });
        });
      }
    });
    client.on('message', (_topic, payload) => {
      if (this.mqttClient !== client) return;
      this._receiveText(payload.toString());
    });
    client.on('offline', () => {
      if (this.mqttClient !== client) return;
      this.connected = false;
      this.onConnectionChange(false);
    });
    client.on('error', () => tryNextBroker(!this.connected));
    client.on('close', () => tryNextBroker(!everConnected));
  }
}
